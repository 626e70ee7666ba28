using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Draws one TerrainData as a quadtree of patches with level of detail. For each camera every renderer runs step 1,
/// then every renderer step 2, then step 3, because the later steps look into the neighbours' patches. Its owner
/// disposes it, after unlinking it from its neighbours.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class TerrainRenderer : IDisposable {
    internal IntPtr m_Ptr;

    /// Picks the patches to draw for the camera: 0 is the finest level, pixelError the error allowed on screen.
    public void RenderStep1(Camera camera, int lighting, int maximumLOD, float pixelError, float basemapDistance)
    {
        Internal_RenderStep1(camera, lighting, maximumLOD, pixelError, basemapDistance, 0);
    }

    ~TerrainRenderer() { Cleanup(); }
}

} // namespace VornaEngine

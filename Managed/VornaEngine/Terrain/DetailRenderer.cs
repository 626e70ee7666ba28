using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Draws the grass and detail meshes of one TerrainData near each camera. Its owner disposes it; until then it keeps
/// the patch meshes around the last camera and remakes those whose details changed after ReloadDirtyDetails.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class DetailRenderer : IDisposable {
    internal IntPtr m_Ptr;

    ~DetailRenderer() { Cleanup(); }
}

} // namespace VornaEngine

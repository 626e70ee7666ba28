using System.Runtime.InteropServices;

namespace VornaEngine {

/// An element of LightmapSettings.lightmaps. A change counts once the array is assigned.
[StructLayout(LayoutKind.Sequential)]
public sealed class LightmapData {
    // The engine reads and writes it.
    public Texture2D lightmap;
}

} // namespace VornaEngine

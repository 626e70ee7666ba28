using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Draws the trees of one TerrainData for each camera: near ones as their prefab's mesh, far ones as billboards of the
/// imposter texture. Reload it whenever the trees or their prototypes change; its owner cleans it up.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class TreeRenderer {
    internal IntPtr m_Ptr;

    ~TreeRenderer() { Internal_Release(); }
}

} // namespace VornaEngine

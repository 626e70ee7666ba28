using System.Runtime.InteropServices;

namespace VornaEngine {

/// A tree that a terrain places: its prefab, and how far the wind bends it.
[StructLayout(LayoutKind.Sequential)]
public sealed class TreePrototype {
    GameObject m_Prefab;
    float m_BendFactor = 1;

    public GameObject prefab { get => m_Prefab; set => m_Prefab = value; }
    public float bendFactor { get => m_BendFactor; set => m_BendFactor = value; }
}

} // namespace VornaEngine

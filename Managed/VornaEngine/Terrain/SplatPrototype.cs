using System.Runtime.InteropServices;

namespace VornaEngine {

/// A texture painted on a terrain, repeated every tileSize metres.
[StructLayout(LayoutKind.Sequential)]
public sealed class SplatPrototype {
    Texture2D m_Texture;
    Vector2 m_TileSize = new Vector2(15, 15);

    public Texture2D texture { get => m_Texture; set => m_Texture = value; }
    public Vector2 tileSize { get => m_TileSize; set => m_TileSize = value; }
}

} // namespace VornaEngine

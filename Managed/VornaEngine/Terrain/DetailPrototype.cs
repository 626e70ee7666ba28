using System.Runtime.InteropServices;

namespace VornaEngine {

/// How the objects of a detail layer are drawn.
public enum DetailRenderMode {
    GrassBillboard = 0,
    VertexLit = 1,
    Grass = 2,
}

/// One layer of grass or detail objects: a textured quad, or the mesh of a prefab, with its range of sizes and colours.
[StructLayout(LayoutKind.Sequential)]
public sealed class DetailPrototype {
    GameObject m_Prototype;
    Texture2D m_PrototypeTexture;
    Color m_HealthyColor = new Color(67 / 255f, 249 / 255f, 42 / 255f, 1);
    Color m_DryColor = new Color(205 / 255f, 188 / 255f, 26 / 255f, 1);
    float m_MinWidth = 1;
    float m_MaxWidth = 2;
    float m_MinHeight = 1;
    float m_MaxHeight = 2;
    float m_NoiseSpread = 10;
    float m_BendFactor = 1;
    float m_LightmapFactor = 1;
    int m_GrayscaleLighting;
    int m_RenderMode = (int)DetailRenderMode.Grass;
    int m_UsePrototypeMesh;

    public GameObject prototype { get => m_Prototype; set => m_Prototype = value; }
    public Texture2D prototypeTexture { get => m_PrototypeTexture; set => m_PrototypeTexture = value; }
    public Color healthyColor { get => m_HealthyColor; set => m_HealthyColor = value; }
    public Color dryColor { get => m_DryColor; set => m_DryColor = value; }
    public float minWidth { get => m_MinWidth; set => m_MinWidth = value; }
    public float maxWidth { get => m_MaxWidth; set => m_MaxWidth = value; }
    public float minHeight { get => m_MinHeight; set => m_MinHeight = value; }
    public float maxHeight { get => m_MaxHeight; set => m_MaxHeight = value; }
    /// The scale of the noise that picks each object's size and colour.
    public float noiseSpread { get => m_NoiseSpread; set => m_NoiseSpread = value; }
    public float bendFactor { get => m_BendFactor; set => m_BendFactor = value; }
    /// How much of the lightmap's colour the objects take.
    public float lightmapFactor { get => m_LightmapFactor; set => m_LightmapFactor = value; }
    /// The lightmap's colour reduced to grey.
    public bool grayscaleLighting { get => m_GrayscaleLighting != 0; set => m_GrayscaleLighting = value ? 1 : 0; }
    public DetailRenderMode renderMode { get => (DetailRenderMode)m_RenderMode; set => m_RenderMode = (int)value; }
    /// Draws the prototype's mesh in place of the textured quad.
    public bool usePrototypeMesh { get => m_UsePrototypeMesh != 0; set => m_UsePrototypeMesh = value ? 1 : 0; }
}

} // namespace VornaEngine

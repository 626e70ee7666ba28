namespace VornaEngine {

/// What a control shows: a text, an image, or both, and a tooltip.
public class GUIContent {
    public string text = "";
    public Texture image;
    public string tooltip = "";

    public static GUIContent none => new GUIContent("");

    public GUIContent() {}
    public GUIContent(string text) { this.text = text ?? ""; }
    public GUIContent(Texture image) { this.image = image; }
    public GUIContent(string text, Texture image) : this(text) { this.image = image; }
    public GUIContent(string text, string tooltip) : this(text) { this.tooltip = tooltip ?? ""; }
    public GUIContent(GUIContent other) : this(other.text, other.image) { tooltip = other.tooltip; }

    static readonly GUIContent s_Text = new GUIContent(), s_Image = new GUIContent();

    /// Shared, for a single call.
    internal static GUIContent Temp(string text)
    {
        s_Text.text = text ?? "";
        return s_Text;
    }

    internal static GUIContent Temp(Texture image)
    {
        s_Image.image = image;
        return s_Image;
    }
}

} // namespace VornaEngine

namespace VornaEngine {

/// A text on the screen, laid out with a font.
public partial class GUIText : GUIElement {
    /// In pixels, added to the position of pixel-correct text.
    public Vector2 pixelOffset {
        get {
            Vector2 offset;
            Internal_GetPixelOffset(out offset);
            return offset;
        }
        set { Internal_SetPixelOffset(value); }
    }
}

} // namespace VornaEngine

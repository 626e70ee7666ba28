namespace VornaEngine {

/// A texture on the screen.
public partial class GUITexture : GUIElement {}

} // namespace VornaEngine

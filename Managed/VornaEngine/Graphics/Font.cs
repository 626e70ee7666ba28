namespace VornaEngine {

/// Glyphs of a font texture, for screen texts, 3D texts and the GUI.
public partial class Font : Object {}

} // namespace VornaEngine

namespace VornaEngine {

/// The base of what a GUI layer draws on the screen.
public partial class GUIElement : Behaviour {}

} // namespace VornaEngine

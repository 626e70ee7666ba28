namespace VornaEngine {

/// Lights the scene.
public partial class Light : Behaviour {}

} // namespace VornaEngine

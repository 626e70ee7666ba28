namespace VornaEngine {

/// Draws the scene from where its game object stands.
public partial class Camera : Behaviour {}

} // namespace VornaEngine

namespace VornaEngine {

/// Draws the scene from where its game object stands. Screen points are in pixels from the bottom left, viewport points
/// run from 0 to 1, and the z of both is the distance in front of the camera.
public sealed partial class Camera : Behaviour {}

} // namespace VornaEngine

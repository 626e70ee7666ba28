namespace VornaEngine {

/// A lens flare at its game object, which fades while something solid stands between it and the camera.
public partial class LensFlare : Behaviour {}

} // namespace VornaEngine

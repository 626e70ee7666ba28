namespace VornaEngine {

/// Curves for transforms and other properties, and events by time, that an animation plays.
public sealed partial class AnimationClip : Object {
}

} // namespace VornaEngine

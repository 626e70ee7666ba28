namespace VornaEngine {

/// A key of an animation curve. Times are seconds, and tangents are per second.
public partial struct Keyframe {
    public float time, value, inTangent, outTangent;
}

} // namespace VornaEngine

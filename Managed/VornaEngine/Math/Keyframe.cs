namespace VornaEngine {

/// A key of an animation curve. Times are seconds, and tangents are per second.
public partial struct Keyframe {
    public float time, value, inTangent, outTangent;

    public Keyframe(float time, float value, float inTangent = 0, float outTangent = 0)
    {
        this.time = time;
        this.value = value;
        this.inTangent = inTangent;
        this.outTangent = outTangent;
    }
}

} // namespace VornaEngine

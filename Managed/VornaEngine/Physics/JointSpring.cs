namespace VornaEngine {

/// A spring: its force towards the target, and the damping of its speed.
public struct JointSpring {
    public float spring;
    public float damper;
    public float targetPosition;
}

} // namespace VornaEngine

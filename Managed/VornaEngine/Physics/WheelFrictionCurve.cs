namespace VornaEngine {

/// How much force a tyre gives for a slip: rising to the extremum, then falling to the asymptote, all times the
/// stiffness.
public struct WheelFrictionCurve {
    float m_ExtremumSlip;
    float m_ExtremumValue;
    float m_AsymptoteSlip;
    float m_AsymptoteValue;
    float m_Stiffness;

    public float extremumSlip { get => m_ExtremumSlip; set => m_ExtremumSlip = value; }
    public float extremumValue { get => m_ExtremumValue; set => m_ExtremumValue = value; }
    public float asymptoteSlip { get => m_AsymptoteSlip; set => m_AsymptoteSlip = value; }
    public float asymptoteValue { get => m_AsymptoteValue; set => m_AsymptoteValue = value; }
    public float stiffness { get => m_Stiffness; set => m_Stiffness = value; }
}

/// Where a wheel touches the ground.
public struct WheelHit {
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_ForwardDir;
    Vector3 m_SidewaysDir;
    float m_Force;
    float m_ForwardSlip;
    float m_SidewaysSlip;
    Collider m_Collider;

    public Vector3 point => m_Point;
    public Vector3 normal => m_Normal;
    /// The direction the wheel rolls in.
    public Vector3 forwardDir => m_ForwardDir;
    public Vector3 sidewaysDir => m_SidewaysDir;
    /// Of the suspension.
    public float force => m_Force;
    public float forwardSlip => m_ForwardSlip;
    public float sidewaysSlip => m_SidewaysSlip;
    public Collider collider => m_Collider;
}

} // namespace VornaEngine

namespace VornaEngine {

/// Turns a hinge towards a speed in degrees per second with at most `force`; a free-spinning motor never brakes.
public struct JointMotor {
    public float targetVelocity;
    public float force;
    short m_FreeSpin;

    public bool freeSpin {
        get => m_FreeSpin != 0;
        set => m_FreeSpin = (short)(value ? 1 : 0);
    }
}

/// A hinge's range in degrees, with the bounce at each end.
public struct JointLimits {
    public float min;
    public float minBounce;
    public float minHardness;
    public float max;
    public float maxBounce;
    public float maxHardness;
}

/// A limit that springs back instead of stopping the body when `spring` is above 0.
public struct SoftJointLimit {
    public float limit;
    public float bouncyness;
    public float spring;
    public float damper;
}

/// A spring towards a target position and a damper towards a target velocity, as `mode` enables them.
public struct JointDrive {
    int m_Mode;
    public float positionSpring;
    public float positionDamper;
    public float maximumForce;

    public JointDriveMode mode {
        get => (JointDriveMode)m_Mode;
        set => m_Mode = (int)value;
    }
}

} // namespace VornaEngine

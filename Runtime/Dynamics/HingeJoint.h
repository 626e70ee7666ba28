#pragma once

#include "Runtime/Dynamics/Joint.h"

namespace Vorna {

/// Turns its body about the axis through the anchor, with an optional spring, motor and limits.
class HingeJoint final : public Joint {
    VORNA_CLASS(HingeJoint, Joint)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    /// Degrees per second and degrees, from the live joint; 0 without one.
    float GetVelocity() const;
    float GetAngle() const;

private:
    void SetRevoluteFlag(RevoluteJointFlags flag, bool raised);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

/// Holds its body rigidly to the other one, or to the world.
class FixedJoint final : public Joint {
    VORNA_CLASS(FixedJoint, Joint)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;
};

/// Keeps its anchor within a range of distances from the other body, pulled by a spring at the ends.
class SpringJoint final : public Joint {
    VORNA_CLASS(SpringJoint, Joint)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);

private:
    void WriteDistances(DistanceJointDescription& description) const;
    void UpdateLive(void (SpringJoint::*write)(DistanceJointDescription&) const);
    void WriteSpring(DistanceJointDescription& description) const;

    float m_MinDistance = 0;
    float m_MaxDistance = 0;
    float m_Spring = 0;
    float m_Damper = 0;
};

} // namespace Vorna

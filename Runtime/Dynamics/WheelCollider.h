#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointSpring.h"

namespace Vorna {

/// A tyre's force for a slip: rising to the extremum, then falling to the asymptote, times the stiffness.
struct WheelFrictionCurve {
    static constexpr const char* kTypeName = "WheelFrictionCurve";

    float extremumSlip = 1;
    float extremumValue = 20000;
    float asymptoteSlip = 2;
    float asymptoteValue = 10000;
    float stiffnessFactor = 1;

    template <class Visitor> void Transfer(Visitor& transfer);
};

/// Where a wheel touched the ground in the latest step.
struct WheelGroundHit {
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
    Vector3f forwardDirection = Vector3f::kZero;
    Vector3f sidewaysDirection = Vector3f::kZero;
    float force = 0;
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

/// A vehicle's wheel, on a game object at or below a `Rigidbody`. Its suspension runs down the local Y axis from the
/// centre; its tyre drives and steers the body. Motor torque, brake torque and steering live only on the live shape:
/// without one they read 0, and a rebuilt shape starts from 0. Only the Y scale sizes it. Main thread only.
class WheelCollider final : public Collider {
    VORNA_CLASS(WheelCollider, Collider)

public:
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void ResetForNewComponent() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetMass() const { return m_Mass; }
    /// Never below 0.00001.
    void SetMass(float mass);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    float GetMotorTorque() const;
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const;
    void SetBrakeTorque(float torque);
    /// Degrees.
    float GetSteerAngle() const;
    void SetSteerAngle(float degrees);
    /// Turns a minute.
    float GetRPM() const;
    bool IsGrounded() const;
    /// False, leaving `hit` as it was, while the wheel touches nothing.
    bool GetGroundHit(WheelGroundHit& hit) const;

    void Create() override;

private:
    void ScaleChanged() override;
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    void OnTransformChanged(int32_t mask);
    PhysicsWheel* GetWheel() const;
    void WakeBody() const;
    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;

    Vector3f m_Center = Vector3f::kZero;
    JointSpring m_SuspensionSpring;
    /// The kit's own tyre until a reset gives the wheel's.
    WheelFrictionCurve m_ForwardFriction{1, 0.02f, 2, 0.01f, 1000000};
    WheelFrictionCurve m_SidewaysFriction{1, 0.02f, 2, 0.01f, 1000000};
    float m_Radius = 1;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1;
};

} // namespace Vorna

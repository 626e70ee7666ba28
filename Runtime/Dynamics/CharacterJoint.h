#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Math/Quaternion.h"

namespace Vorna {

/// A ball and socket for ragdoll limbs: the anchor is shared, the body twists about the axis between two limits and
/// swings the axis within a limit in each of two directions. The drive values reach the kit but drive nothing.
class CharacterJoint final : public Joint {
    VORNA_CLASS(CharacterJoint, Joint)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void CheckConsistency() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    virtual void SetSwingAxis(const Vector3f& axis);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetRotationDrive(const JointDrive& drive);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    /// Dropped without a kit joint; every `Create` sets it to the body's rotation.
    void SetTargetRotation(const Quaternionf& rotation);

private:
    void ApplyTargetRotation();
    void WriteTwistLimits(D6JointDescription& description) const;
    void WriteSwing1Limit(D6JointDescription& description) const;
    void WriteSwing2Limit(D6JointDescription& description) const;
    void WriteDrives(D6JointDescription& description) const;
    void UpdateLive(void (CharacterJoint::*write)(D6JointDescription&) const);

    Quaternionf m_TargetRotation = Quaternionf::kIdentity;
    Vector3f m_TargetAngularVelocity = Vector3f::kZero;
    Quaternionf m_JointFrameRotation = Quaternionf::kIdentity; ///< The joint's world frame relative to the body's.
    Vector3f m_SwingAxis{0, 1, 0};
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

/// Every degree of freedom of the kit's six-axis joint: motions, soft limits, drives towards targets, projection. In
/// world-space mode the axes are world directions and the kit's first actor is the connected body.
class ConfigurableJoint final : public Joint {
    VORNA_CLASS(ConfigurableJoint, Joint)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    /// Marks dirty, and rewrites every value of a live, simulating joint.
    void UpdateJoint();
    void SetTargetPosition(const Vector3f& position);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);
    /// Makes the joint anew while active; while inactive only stores, and activation makes it.
    void SetConfiguredInWorldSpace(bool worldSpace);
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }

    int32_t m_XMotion = 0, m_YMotion = 0, m_ZMotion = 0;
    int32_t m_AngularXMotion = 0, m_AngularYMotion = 0, m_AngularZMotion = 0;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0;
    float m_ProjectionAngle = 0; ///< Degrees.
    int32_t m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    Vector3f m_TargetPosition = Vector3f::kZero;
    Quaternionf m_TargetRotation = Quaternionf::kIdentity;
    Vector3f m_TargetVelocity = Vector3f::kZero;
    Vector3f m_TargetAngularVelocity = Vector3f::kZero;

private:
    void SetupD6Desc(D6JointDescription& description) const;
    /// The frames computed for the own body went to side 0; in world-space mode it is the kit's side 1.
    void ExchangeSides(D6JointDescription& description, int flags) const;
    void StoreAndReanchor(Vector3f& field, const Vector3f& value, int flags);

    Vector3f m_SecondaryAxis{0, 1, 0};
};

} // namespace Vorna

#pragma once

// The kit's joints over Bullet. Only the kit's own files include this.

#include "Platform/PhysicsKit/BulletObjects.h"
#include "Platform/PhysicsKit/PhysicsJoint.h"

#include <variant>

namespace Vorna {

class JointConstraint;

/// Bullet's own joints lack what ours need (a hinge spring, a distance joint, swing past 90 degrees, force and torque
/// limits apart), so every kind is one constraint of rows built afresh before each solve from the description.
class BulletJoint final : public PhysicsJoint {
public:
    using Description = std::variant<RevoluteJointDescription, DistanceJointDescription, D6JointDescription>;

    BulletJoint(BulletScene& scene, const Description& description);
    ~BulletJoint();

    JointKind GetKind() const override { return static_cast<JointKind>(m_Description.index()); }
    JointState GetState() const override { return m_State; }
    void* GetUserData() const override { return Common().userData; }
    bool SaveToDescription(RevoluteJointDescription& description) const override { return Save(description); }
    bool SaveToDescription(DistanceJointDescription& description) const override { return Save(description); }
    bool SaveToDescription(D6JointDescription& description) const override { return Save(description); }
    bool LoadFromDescription(const RevoluteJointDescription& description) override { return Load(description); }
    bool LoadFromDescription(const DistanceJointDescription& description) override { return Load(description); }
    bool LoadFromDescription(const D6JointDescription& description) override { return Load(description); }
    void SetBreakable(float maxForce, float maxTorque) override;
    float GetAngle() const override;
    float GetVelocity() const override;
    RevoluteJointFlags GetRevoluteFlags() const override;
    void SetRevoluteFlags(RevoluteJointFlags flags) override;
    void SetMotor(const JointMotorDescription& motor) override;
    void SetSpring(const JointSpringDescription& spring) override;
    void SetLimits(const JointLimitPair& limits) override;
    void SetDrivePosition(const Vector3f& position) override;
    void SetDriveOrientation(const Quaternionf& orientation) override;
    void SetDriveLinearVelocity(const Vector3f& velocity) override;
    void SetDriveAngularVelocity(const Vector3f& velocity) override;

    const Description& GetDescription() const { return m_Description; }
    const PhysicsJointDescription& Common() const;
    bool Uses(const PhysicsActor& actor) const;
    /// One of its actors goes: the joint stops acting and forgets both.
    void Unbind();
    /// Before a step: the force gauge starts from zero.
    void PrepareStep(float timeStep);
    /// After a step: true when the force or the torque of the step broke the joint; `impulse` is the one that did.
    bool CheckBreak(float timeStep, float& impulse);
    /// After a step: the bodies are put back onto the joint where they drifted too far.
    void Project();

    /// False, after an error, for a description that the kit cannot simulate.
    static bool IsValid(const BulletScene& scene, const Description& description);

private:
    template <class T> bool Save(T& description) const
    {
        const T* own = std::get_if<T>(&m_Description);
        if (own)
            description = *own;
        return own != nullptr;
    }
    template <class T> bool Load(const T& description)
    {
        if (!std::holds_alternative<T>(m_Description) || !IsValid(m_Scene, description))
            return false;
        Bind(description);
        return true;
    }
    void Bind(const Description& description);
    void AddToWorld();
    /// A changed joint moves bodies that rest.
    void WakeActors() const;
    void RemoveFromWorld();
    template <class T> T* Own() { return std::get_if<T>(&m_Description); }

    BulletScene& m_Scene;
    Description m_Description;
    JointState m_State = JointState::Simulating;
    std::unique_ptr<JointConstraint> m_Constraint;
    btJointFeedback m_Feedback;
};

} // namespace Vorna

#pragma once

#include "Platform/PhysicsKit/PhysicsJoint.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/JointSpring.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <limits>

namespace Vorna {

class Rigidbody;
class Transform;

// The records that joints store and scripts exchange. Angles are in degrees, angular speeds in degrees per second.

struct JointMotor {
    static constexpr const char* kTypeName = "JointMotor";
    template <class Visitor> void Transfer(Visitor& transfer);

    float targetVelocity = 0;
    float force = 0;
    int32_t freeSpin = 0; ///< Used as a boolean.
};

/// The two hardness values live only in memory.
struct JointLimits {
    static constexpr const char* kTypeName = "JointLimits";
    template <class Visitor> void Transfer(Visitor& transfer);

    float min = 0;
    float minBounce = 0;
    float minHardness = 0;
    float max = 0;
    float maxBounce = 0;
    float maxHardness = 0;
};

struct SoftJointLimit {
    static constexpr const char* kTypeName = "SoftJointLimit";
    template <class Visitor> void Transfer(Visitor& transfer);

    float limit = 0;
    float bouncyness = 0;
    float spring = 0;
    float damper = 0;
};

struct JointDrive {
    static constexpr const char* kTypeName = "JointDrive";
    template <class Visitor> void Transfer(Visitor& transfer);

    int32_t mode = 0; ///< Bits of `JointDriveType`, passed on as they are.
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 0;
};

/// Degrees to the kit's radians, and back, with single-precision pi in double-precision arithmetic.
float DegreesToJointRadians(float degrees);
float JointRadiansToDegrees(float radians);
/// Infinity becomes the largest float, which the kit takes as unbreakable.
float ToKitBreakLimit(float limit);

/// Ties the rigid body of its game object to a second body, or to the world, through a joint of the physics kit. The
/// kit joint exists while the game object is active and the kit took the description; the classes below fill it.
/// A joint that breaks reports "OnJointBreak" with the break impulse and is destroyed after the step. Main thread only.
class Joint : public Component {
    VORNA_ABSTRACT_CLASS(Joint, Component)

public:
    explicit Joint(ObjectCreation creation);
    ~Joint() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    virtual void SetAxis(const Vector3f& axis) = 0;
    virtual void SetAnchor(const Vector3f& anchor) = 0;
    /// The anchor, axis and normal in world space.
    virtual void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    /// Builds the kit joint, or updates the live one.
    virtual void Create() = 0;
    void Cleanup();

    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    /// Creates the joint again when active, even for the same body.
    void SetConnectedBody(PPtr<Rigidbody> body);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);

    PhysicsJoint* GetKitJoint() const { return m_Joint; }
    /// The kit broke the joint and releases it itself.
    void ForgetKitJoint() { m_Joint = nullptr; }

protected:
    enum SetupFlags : int { kAxes = 1, kAnchors = 2, kAxesAndAnchors = 3 };

    template <class Visitor> void TransferAnchor(Visitor& transfer);
    template <class Visitor> void TransferAxis(Visitor& transfer);
    template <class Visitor> void TransferTail(Visitor& transfer);

    /// A kit joint that acts. One whose connected body's actor went is unbound until it is made again, which takes
    /// every value stored meanwhile; the kit would refuse its description, which has no actors.
    bool IsSimulating() const { return m_Joint && m_Joint->GetState() == JointState::Simulating; }
    /// Reads the live joint back when it is simulating; false leaves the description as it was.
    template <class Description> bool ReadBack(Description& description) const
    {
        return IsSimulating() && m_Joint->SaveToDescription(description);
    }
    /// The last steps of every `Create`: break limits, user data, actors, and the frames of a joint to be made. False,
    /// with no kit joint left, when the game object has no body to join.
    bool FinalizeCreate(PhysicsJointDescription& description, bool swap);
    /// Applies the description to the live joint, or makes a new one.
    template <class Description> void ApplyOrCreate(const Description& description);
    void SetupAxes(PhysicsJointDescription& description, int flags);
    /// Stores nothing; re-anchors the live joint with fresh axes or anchors. `adjust` runs last on the description.
    template <class Description, class Adjust> void Reanchor(int flags, Adjust adjust);
    template <class Description> void Reanchor(int flags)
    {
        Reanchor<Description>(flags, [](Description&) {});
    }
    /// The transform of the connected body while its game object is active; null for the world.
    Transform* GetConnectedTransform() const;
    Rigidbody* GetConnectedRigidbody() const;

    PhysicsJoint* m_Joint = nullptr;
    Vector3f m_Anchor = Vector3f::kZero;
    Vector3f m_Axis{1, 0, 0};
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    PPtr<Rigidbody> m_ConnectedBody;
};

template <class Visitor> void JointMotor::Transfer(Visitor& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", MetaFlags::Simple);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", MetaFlags::Toggle);
}

template <class Visitor> void JointLimits::Transfer(Visitor& transfer)
{
    transfer.Transfer(min, "min", MetaFlags::Simple);
    transfer.Transfer(max, "max", MetaFlags::Simple);
    transfer.Transfer(minBounce, "minBounce", MetaFlags::Simple);
    transfer.Transfer(maxBounce, "maxBounce", MetaFlags::Simple);
}

template <class Visitor> void SoftJointLimit::Transfer(Visitor& transfer)
{
    transfer.Transfer(limit, "limit", MetaFlags::Simple);
    // Misspelt in every stored file.
    transfer.Transfer(bouncyness, "bouncyness", MetaFlags::Simple);
    transfer.Transfer(spring, "spring", MetaFlags::Simple);
    transfer.Transfer(damper, "damper", MetaFlags::Simple);
}

template <class Visitor> void JointDrive::Transfer(Visitor& transfer)
{
    transfer.Transfer(mode, "mode", MetaFlags::Simple);
    transfer.Transfer(positionSpring, "positionSpring", MetaFlags::Simple);
    transfer.Transfer(positionDamper, "positionDamper", MetaFlags::Simple);
    transfer.Transfer(maximumForce, "maximumForce", MetaFlags::Simple);
}

template <class Visitor> void Joint::TransferAnchor(Visitor& transfer)
{
    transfer.Transfer(m_Anchor, "m_Anchor", MetaFlags::Simple);
}

template <class Visitor> void Joint::TransferAxis(Visitor& transfer)
{
    transfer.Transfer(m_Axis, "m_Axis", MetaFlags::Simple);
}

template <class Visitor> void Joint::TransferTail(Visitor& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

template <class Description> void Joint::ApplyOrCreate(const Description& description)
{
    if (m_Joint) {
        m_Joint->LoadFromDescription(description);
        return;
    }
    if (PhysicsScene* scene = GetPhysicsScene())
        m_Joint = scene->CreateJoint(description);
}

template <class Description, class Adjust> void Joint::Reanchor(int flags, Adjust adjust)
{
    SetDirty();
    if (!IsActive() || !IsSimulating())
        return;
    Description description;
    m_Joint->SaveToDescription(description);
    SetupAxes(description, flags);
    adjust(description);
    m_Joint->LoadFromDescription(description);
}

} // namespace Vorna

/*
 * Turns the settings of the hinge, fixed and spring joints into descriptions for the physics kit.
 * Each `Create` starts from `ReadBack`, writes its own values over the result, and calls
 * `ApplyOrCreate` only if `FinalizeCreate` agrees. A changed axis or anchor is stored and goes
 * through `Reanchor` instead. Other setters store first, then update a live joint: the hinge
 * through a direct kit call, the spring by saving, editing and reloading the whole description.
 * Hinge angles are held in degrees and converted on the way to and from the kit.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RegisterClass.h"

#include <algorithm>

namespace Vorna {
namespace {

// The ends are compared after conversion, and a swap moves each value together with its bounce and
// hardness. If min converts to 0.5 and max to -0.2, low becomes -0.2 with the max bounce and
// hardness, and high becomes 0.5 with the min ones.
JointLimitPair ToKitLimits(const JointLimits& limits)
{
    JointLimitPair pair{
        .low = {DegreesToJointRadians(limits.min), limits.minBounce, limits.minHardness},
        .high = {DegreesToJointRadians(limits.max), limits.maxBounce, limits.maxHardness},
    };
    if (pair.high.value < pair.low.value)
        std::swap(pair.low, pair.high);
    return pair;
}

JointMotorDescription ToKitMotor(const JointMotor& motor)
{
    return {DegreesToJointRadians(motor.targetVelocity), motor.force, motor.freeSpin != 0};
}

// Only the target is an angle and needs converting; spring and damper pass through unchanged.
JointSpringDescription ToKitSpring(const JointSpring& spring)
{
    return {spring.spring, spring.damper, DegreesToJointRadians(spring.targetPosition)};
}

} // namespace

// The order of these calls is the layout of the stored data, and each bool is followed by an
// `Align` before the next struct.
template <class Visitor> void HingeJoint::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    TransferAnchor(transfer);
    TransferAxis(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}

VORNA_REGISTER_CLASS(HingeJoint);

// Motor, limits and spring are all written even when switched off; the flags alone decide which of
// them act. That is why the `SetUse` methods can later switch one on by its flag without sending
// its values again.
void HingeJoint::Create()
{
    RevoluteJointDescription description;
    ReadBack(description);
    description.motor = ToKitMotor(m_Motor);
    description.limit = ToKitLimits(m_Limits);
    description.spring = ToKitSpring(m_Spring);
    description.flags = (m_UseLimits ? RevoluteJointFlags::LimitEnabled : RevoluteJointFlags::None) |
                        (m_UseMotor ? RevoluteJointFlags::MotorEnabled : RevoluteJointFlags::None) |
                        (m_UseSpring ? RevoluteJointFlags::SpringEnabled : RevoluteJointFlags::None);
    if (FinalizeCreate(description, false))
        ApplyOrCreate(description);
}

void HingeJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    Reanchor<RevoluteJointDescription>(kAxes);
}

void HingeJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    Reanchor<RevoluteJointDescription>(kAnchors);
}

// Starts from the joint's current flags so that the other two features keep their state: with
// limits and motor on, lowering the motor flag leaves the limits on.
void HingeJoint::SetRevoluteFlag(RevoluteJointFlags flag, bool raised)
{
    if (!m_Joint)
        return;
    const RevoluteJointFlags flags = m_Joint->GetRevoluteFlags();
    m_Joint->SetRevoluteFlags(raised ? flags | flag : flags & ~flag);
}

void HingeJoint::SetUseLimits(bool use)
{
    SetDirty();
    m_UseLimits = use;
    SetRevoluteFlag(RevoluteJointFlags::LimitEnabled, use);
}

void HingeJoint::SetUseMotor(bool use)
{
    SetDirty();
    m_UseMotor = use;
    SetRevoluteFlag(RevoluteJointFlags::MotorEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    SetDirty();
    m_UseSpring = use;
    SetRevoluteFlag(RevoluteJointFlags::SpringEnabled, use);
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    SetDirty();
    m_Motor = motor;
    // Sent even while `m_UseMotor` is false, so the joint already has the right values when the
    // motor is switched on.
    if (m_Joint)
        m_Joint->SetMotor(ToKitMotor(m_Motor));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    SetDirty();
    m_Spring = spring;
    if (m_Joint)
        m_Joint->SetSpring(ToKitSpring(m_Spring));
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    SetDirty();
    m_Limits = limits;
    if (m_Joint)
        m_Joint->SetLimits(ToKitLimits(m_Limits));
}

float HingeJoint::GetVelocity() const
{
    return m_Joint ? JointRadiansToDegrees(m_Joint->GetVelocity()) : 0;
}

float HingeJoint::GetAngle() const
{
    return m_Joint ? JointRadiansToDegrees(m_Joint->GetAngle()) : 0;
}

// Unlike the hinge, it stores neither anchor nor axis of its own.
template <class Visitor> void FixedJoint::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    TransferTail(transfer);
}

VORNA_REGISTER_CLASS(FixedJoint);

void FixedJoint::Create()
{
    D6JointDescription description;
    ReadBack(description);
    // Three linear motions, two swings and the twist: with all six locked, no freedom is left
    // between the two sides.
    description.xMotion = description.yMotion = description.zMotion = JointMotion::Locked;
    description.swing1Motion = description.swing2Motion = description.twistMotion = JointMotion::Locked;
    if (FinalizeCreate(description, false))
        ApplyOrCreate(description);
}

void FixedJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    Reanchor<D6JointDescription>(kAxes);
}

void FixedJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    Reanchor<D6JointDescription>(kAnchors);
}

template <class Visitor> void SpringJoint::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    TransferAnchor(transfer);
    transfer.Transfer(m_Spring, "m_Spring", MetaFlags::Simple);
    transfer.Transfer(m_Damper, "m_Damper", MetaFlags::Simple);
    transfer.Transfer(m_MinDistance, "m_MinDistance", MetaFlags::Simple);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", MetaFlags::Simple);
    TransferTail(transfer);
}

VORNA_REGISTER_CLASS(SpringJoint);

// A reset spring joint starts with a weak spring and a short range, not with the zeros that the
// members are initialised to.
void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0;
    m_MaxDistance = 0.5f;
    m_Spring = 2;
    m_Damper = 0.2f;
}

void SpringJoint::WriteSpring(DistanceJointDescription& description) const
{
    description.spring.spring = m_Spring;
    description.spring.damper = m_Damper;
}

// Sorted only on the way to the kit, while the members keep what was set. The setters change one
// end at a time, so the pair may be reversed for a while: a minimum of 3 with a maximum of 1 is
// sent as 1 to 3.
void SpringJoint::WriteDistances(DistanceJointDescription& description) const
{
    description.minDistance = std::min(m_MinDistance, m_MaxDistance);
    description.maxDistance = std::max(m_MinDistance, m_MaxDistance);
}

void SpringJoint::Create()
{
    DistanceJointDescription description;
    ReadBack(description);
    WriteSpring(description);
    WriteDistances(description);
    description.flags = description.flags | DistanceJointFlags::MaxDistanceEnabled |
                        DistanceJointFlags::MinDistanceEnabled | DistanceJointFlags::SpringEnabled;
    if (FinalizeCreate(description, false))
        ApplyOrCreate(description);
}

// Edits a copy of the live joint's description, so whatever `write` does not touch keeps its live
// value. When nothing is simulating, the setter has only stored its value, and the next `Create`
// writes it. `IsSimulating` has to imply a joint, since `m_Joint` is used without a check.
void SpringJoint::UpdateLive(void (SpringJoint::*write)(DistanceJointDescription&) const)
{
    if (!IsSimulating())
        return;
    DistanceJointDescription description;
    m_Joint->SaveToDescription(description);
    (this->*write)(description);
    m_Joint->LoadFromDescription(description);
}

void SpringJoint::SetSpring(float spring)
{
    SetDirty();
    m_Spring = spring;
    UpdateLive(&SpringJoint::WriteSpring);
}

void SpringJoint::SetDamper(float damper)
{
    SetDirty();
    m_Damper = damper;
    // Spring and damper share one writer, so changing either sends both.
    UpdateLive(&SpringJoint::WriteSpring);
}

void SpringJoint::SetMinDistance(float distance)
{
    SetDirty();
    m_MinDistance = distance;
    UpdateLive(&SpringJoint::WriteDistances);
}

void SpringJoint::SetMaxDistance(float distance)
{
    SetDirty();
    m_MaxDistance = distance;
    UpdateLive(&SpringJoint::WriteDistances);
}

// The member is set first because `Reanchor` takes no value, only the flag for what changed.
void SpringJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    Reanchor<DistanceJointDescription>(kAxes);
}

void SpringJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    Reanchor<DistanceJointDescription>(kAnchors);
}

} // namespace Vorna

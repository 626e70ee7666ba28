/*
 * Keeps a wheel's settings in serialized fields and mirrors them onto the physics shape while one
 * exists. The setters of those settings store the value first, then update the shape and wake its
 * body, so a value set with no shape waits in its field until Create builds one from the fields.
 * Torques and steering have no field and go straight to the shape. Sizes are stored unscaled and
 * multiplied by the world Y scale on their way to the shape. Moves of the transform arrive through
 * the callback registered in InitializeClass.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Renderers/ObjectBounds.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// How long a wheel's change keeps its body awake, in seconds of rest.
constexpr float kWakeCounter = 0.39999998f;
/// The frictionless material of the scene: only the tyre gives a wheel friction.
constexpr uint16_t kWheelMaterialIndex = 2;
// The force peaks at 20000 at slip 1 and falls to 10000 at slip 2. The members' initial curves,
// 0.02 and 0.01 with a stiffness of 1000000, multiply out to the same two forces.
constexpr WheelFrictionCurve kResetCurve{1, 20000, 2, 10000, 1};

// The result is filled by position, so the order matters: extremum before asymptote, slip before
// value, stiffness last.
PhysicsTireFunction ToTireFunction(const WheelFrictionCurve& curve)
{
    return {curve.extremumSlip, curve.extremumValue, curve.asymptoteSlip, curve.asymptoteValue, curve.stiffnessFactor};
}

PhysicsSuspension ToSuspension(const JointSpring& spring)
{
    return {spring.spring, spring.damper, spring.targetPosition};
}

} // namespace

template <class Visitor> void WheelFrictionCurve::Transfer(Visitor& transfer)
{
    transfer.Transfer(extremumSlip, "extremumSlip", MetaFlags::Simple);
    transfer.Transfer(extremumValue, "extremumValue", MetaFlags::Simple);
    transfer.Transfer(asymptoteSlip, "asymptoteSlip", MetaFlags::Simple);
    transfer.Transfer(asymptoteValue, "asymptoteValue", MetaFlags::Simple);
    transfer.Transfer(stiffnessFactor, "stiffnessFactor", MetaFlags::Simple);
}

// Loaded values land in the fields without passing through the setters, so nothing is clamped and
// no live shape is updated here. Create reads the fields afresh and clamps what it needs.
template <class Visitor> void WheelCollider::Transfer(Visitor& transfer)
{
    // No material and no trigger flag: a wheel writes only what every component does.
    Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", MetaFlags::Simple);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", MetaFlags::Simple);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", MetaFlags::Simple);
    transfer.Transfer(m_Mass, "m_Mass", MetaFlags::Simple);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
}

VORNA_REGISTER_CLASS(WheelCollider);

void WheelCollider::InitializeClass()
{
    RegisterMessageCallback<&WheelCollider::OnTransformChanged>(MessageID::OnTransformChanged);
}

// Goes through the setters rather than assigning the fields, so that a shape that already exists
// takes the defaults too.
void WheelCollider::Reset()
{
    Super::Reset();
    SetCenter(Vector3f::kZero);
    SetRadius(1);
    SetSuspensionDistance(0.1f);
    SetSuspensionSpring({1, 0, 0});
    SetMass(1);
    SetForwardFriction(kResetCurve);
    SetSidewaysFriction(kResetCurve);
}

void WheelCollider::ResetForNewComponent()
{
    const GameObject* gameObject = GetGameObjectPtr();
    const std::optional<AABB> bounds = gameObject ? CalculateLocalAABB(*gameObject) : std::nullopt;
    SetCenter(bounds ? bounds->m_Center : Vector3f::kZero);
    SetRadius(bounds ? bounds->m_Extent.y : 1);
    SetSuspensionDistance(bounds ? 0.1f * bounds->m_Extent.y : 0.1f);
    SetForwardFriction(kResetCurve);
    SetSidewaysFriction(kResetCurve);
}

// Null when there is no shape or when the shape is not a wheel, so callers test the result before
// using it.
PhysicsWheel* WheelCollider::GetWheel() const
{
    PhysicsShape* shape = GetShape();
    return shape ? shape->GetWheel() : nullptr;
}

// Called after a change to the wheel, as a sleeping body would otherwise not respond to it. Does
// nothing without a shape.
void WheelCollider::WakeBody() const
{
    if (PhysicsShape* shape = GetShape())
        shape->GetActor().WakeUp(kWakeCounter);
}

// The absolute value keeps a mirrored object usable: radius 0.5 under a Y scale of -2 gives 1. A
// zero radius or scale gives the minimum size instead of 0.
float WheelCollider::GetScaledRadius() const
{
    return std::max(std::abs(m_Radius * GetWorldScale().y), kMinimumColliderSize);
}

float WheelCollider::GetScaledSuspensionDistance() const
{
    return std::max(std::abs(m_SuspensionDistance * GetWorldScale().y), kMinimumColliderSize);
}

// The centre reaches the shape only as part of its pose, so a new centre is handled as a move of
// the transform, with both change bits raised. That path also wakes the body.
void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    if (GetShape())
        OnTransformChanged(ToUnderlying(TransformChange::Position) | ToUnderlying(TransformChange::Rotation));
}

// The field keeps the radius as given, and only the shape receives the scaled one. Storing the
// scaled value would apply the scale again at the next update.
void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    SetDirty();
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetRadius(GetScaledRadius());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    SetDirty();
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetSuspensionTravel(GetScaledSuspensionDistance());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    SetDirty();
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetSuspension(ToSuspension(spring));
        WakeBody();
    }
}

// The clamp keeps the inverse finite: a mass of 0 or below becomes 0.00001, and the shape then
// gets an inverse mass of 100000.
void WheelCollider::SetMass(float mass)
{
    m_Mass = std::max(mass, kMinimumColliderSize);
    SetDirty();
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetInverseWheelMass(1 / m_Mass);
        WakeBody();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_ForwardFriction = curve;
    SetDirty();
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetLongitudinalTireFunction(ToTireFunction(curve));
        WakeBody();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_SidewaysFriction = curve;
    SetDirty();
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetLateralTireFunction(ToTireFunction(curve));
        WakeBody();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const PhysicsWheel* wheel = GetWheel();
    return wheel ? wheel->GetMotorTorque() : 0;
}

// Without a shape the torque is dropped, not remembered for a later Create.
void WheelCollider::SetMotorTorque(float torque)
{
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetMotorTorque(torque);
        WakeBody();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const PhysicsWheel* wheel = GetWheel();
    return wheel ? wheel->GetBrakeTorque() : 0;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetBrakeTorque(torque);
        WakeBody();
    }
}

// Converts the shape's radians to degrees, undoing SetSteerAngle: 1.5708 * 0.5 / pi * 360 is 90.
float WheelCollider::GetSteerAngle() const
{
    const PhysicsWheel* wheel = GetWheel();
    return wheel ? wheel->GetSteerAngle() * 0.5f / kPi * 360 : 0;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (PhysicsWheel* wheel = GetWheel()) {
        // A quarter turn of 90 degrees becomes 0.25 * 2 * pi, about 1.5708 radians.
        wheel->SetSteerAngle(degrees / 360 * 2 * kPi);
        WakeBody();
    }
}

float WheelCollider::GetRPM() const
{
    const PhysicsWheel* wheel = GetWheel();
    // Radians a second become turns a second, then turns a minute: an axle speed of 62.83 is 10
    // turns a second, so 600.
    return wheel ? wheel->GetAxleSpeed() / (2 * kPi) * 60 : 0;
}

bool WheelCollider::IsGrounded() const
{
    const PhysicsWheel* wheel = GetWheel();
    PhysicsWheelContact contact;
    // The contact itself is discarded; only whether there was one counts.
    return wheel && wheel->GetContact(contact);
}

bool WheelCollider::GetGroundHit(WheelGroundHit& hit) const
{
    const PhysicsWheel* wheel = GetWheel();
    PhysicsWheelContact contact;
    if (!wheel || !wheel->GetContact(contact))
        return false;
    // Filled by position, so this list must follow the field order of WheelGroundHit. The collider
    // comes from the user data of the other shape and is null when the contact names no shape.
    hit = {contact.point,
           contact.normal,
           contact.longitudinalDirection,
           contact.lateralDirection,
           contact.contactForce,
           contact.longitudinalSlip,
           contact.lateralSlip,
           contact.otherShape ? static_cast<Collider*>(contact.otherShape->GetUserData()) : nullptr};
    return true;
}

// Builds the shape anew from the fields, after Cleanup has dropped the previous one.
void WheelCollider::Create()
{
    Cleanup();
    // The shape description below stores the address of this local, so it has to stay alive until
    // FinalizeCreate returns. The mass is clamped again because a loaded value never went through
    // SetMass.
    const PhysicsWheelDescription wheel{
        .radius = GetScaledRadius(),
        .suspensionTravel = GetScaledSuspensionDistance(),
        .suspension = ToSuspension(m_SuspensionSpring),
        .longitudinalTireFunction = ToTireFunction(m_ForwardFriction),
        .lateralTireFunction = ToTireFunction(m_SidewaysFriction),
        .inverseWheelMass = 1 / std::max(m_Mass, kMinimumColliderSize),
        .wheelFlags = WheelFlags::LateralSlipVelocity | WheelFlags::LongitudinalSlipVelocity,
    };
    PhysicsShapeDescription description{
        .kind = ShapeKind::Wheel, .radius = wheel.radius, .wheel = &wheel, .materialIndex = kWheelMaterialIndex};
    // A wheel is never a trigger.
    SetIsTrigger(false);
    FinalizeCreate(description, true);
}

// Only the radius and the suspension travel depend on the scale, so the shape can be adjusted in
// place without being rebuilt.
void WheelCollider::ScaleChanged()
{
    if (PhysicsWheel* wheel = GetWheel()) {
        wheel->SetRadius(GetScaledRadius());
        wheel->SetSuspensionTravel(GetScaledSuspensionDistance());
        WakeBody();
    }
}

// The centre is taken through the transform, while the rotation is the transform's own: the
// steering angle has no part in this pose.
PhysicsPose WheelCollider::GetWorldShapePose(const Transform& transform) const
{
    return {transform.TransformPoint(m_Center), transform.GetRotation()};
}

// The message can arrive before Create has made a shape; there is then nothing to move, and Create
// will work from the current transform.
void WheelCollider::OnTransformChanged(int32_t mask)
{
    if (!GetShape())
        return;
    TransformChanged(mask);
    WakeBody();
}

} // namespace Vorna

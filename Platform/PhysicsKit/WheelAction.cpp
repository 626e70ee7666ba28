/*
 * Simulates a wheel as a ray cast down from its shape, with a spring for the suspension and a slip
 * curve for each direction of the tyre. Prepare casts the ray, and on a hit Drive records the
 * contact and stores impulses in m_Pending; Apply then limits them and pushes the body and the
 * ground. Prepare must therefore run before Apply in each step, and this split lets several wheels
 * measure a body before one of them pushes it. Axle speed and the last compression carry over
 * between steps. Setters keep the old value when the scene's guard refuses the new one.
 */
#include "Platform/PhysicsKit/WheelAction.h"

#include "Platform/PhysicsKit/BulletObjects.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// The speed over the ground below which a slip ratio is taken against this instead.
constexpr float kSlowestRatioSpeed = 1;

/// From 0 at 0 to 1 at 1, flat at both ends.
float Smooth(float t)
{
    // Expects t from 0 to 1, which the caller's branch ensures; 0.25 gives about 0.156 and 0.5
    // gives 0.5.
    return t * t * (3 - 2 * t);
}

bool Has(WheelFlags flags, WheelFlags wanted)
{
    return (flags & wanted) != WheelFlags::None;
}

// Flattens a direction onto the ground and makes it unit length again. When it points almost along
// the normal nothing usable is left, and `v` comes back unchanged.
Vector3f OnPlane(const Vector3f& v, const Vector3f& normal)
{
    const Vector3f projected = v - normal * Dot(v, normal);
    const float length = Magnitude(projected);
    return length > 0.00001f ? projected / length : v;
}

/// The mass that an impulse along `direction` at `offset` from the centre of mass meets.
float EffectiveMass(const btRigidBody& body, const btVector3& offset, const btVector3& direction)
{
    // Away from the centre of mass an impulse also turns the body, so the point yields more
    // easily: an inverse mass of 0.001 plus a turning part of 0.001 gives 500 instead of 1000. A
    // body that cannot move gives 0, which Apply reads as no tyre impulse.
    const btVector3 arm = offset.cross(direction);
    const float inverse = body.getInvMass() + arm.dot(body.getInvInertiaTensorWorld() * arm);
    return inverse > 0 ? 1 / inverse : 0;
}

} // namespace

// Rises along a parabola to the extremum, eases down to the asymptote and stays there. With the
// extremum at slip 0.4, value 1, the asymptote at 0.8, value 0.5, and stiffness 1, slips of 0.2,
// 0.4, 0.6 and 0.9 give 0.75, 1, 0.75 and 0.5.
float EvaluateTireFunction(const PhysicsTireFunction& f, float slip)
{
    const float s = std::abs(slip);
    float value;
    // An asymptote that does not lie beyond the extremum leaves no room to ease, so the curve
    // drops straight to the asymptote value past the extremum, and nothing is divided by a zero or
    // negative width.
    if (s >= f.asymptoteSlip && f.asymptoteSlip > f.extremumSlip)
        value = f.asymptoteValue;
    else if (s > f.extremumSlip)
        value = f.asymptoteSlip > f.extremumSlip
                    ? f.extremumValue + (f.asymptoteValue - f.extremumValue) *
                                            Smooth((s - f.extremumSlip) / (f.asymptoteSlip - f.extremumSlip))
                    : f.asymptoteValue;
    else if (f.extremumSlip > 0)
        value = f.extremumValue * (s / f.extremumSlip) * (2 - s / f.extremumSlip);
    else
        value = s > 0 ? f.extremumValue : 0;
    // The curve is worked out on the size of the slip, and the result takes the slip's sign.
    return std::copysign(value * f.stiffnessFactor, slip);
}

// Takes the description unchecked, so IsValid has to be run on it beforehand.
WheelAction::WheelAction(BulletShape& shape, const PhysicsWheelDescription& description)
    : m_Shape(shape), m_Description(description)
{
}

// Stops at the first value the guard refuses. The inverse wheel mass must be above 0 because
// GetWheelInertia divides by it, while radius and travel may be 0.
bool WheelAction::IsValid(const PhysicsWheelDescription& d, const Guard& guard)
{
    auto tire = [&](const PhysicsTireFunction& f) {
        return guard.Finite(f.extremumSlip, "a tyre's slip") && guard.Finite(f.extremumValue, "a tyre's value") &&
               guard.Finite(f.asymptoteSlip, "a tyre's slip") && guard.Finite(f.asymptoteValue, "a tyre's value") &&
               guard.Finite(f.stiffnessFactor, "a tyre's stiffness");
    };
    return guard.NotNegative(d.radius, "a wheel's radius") && guard.Finite(d.radius, "a wheel's radius") &&
           guard.NotNegative(d.suspensionTravel, "a suspension travel") &&
           guard.Finite(d.suspensionTravel, "a suspension travel") && guard.Finite(d.suspension.spring, "a spring") &&
           guard.Finite(d.suspension.damper, "a damper") &&
           guard.Finite(d.suspension.targetValue, "a spring's target") && tire(d.longitudinalTireFunction) &&
           tire(d.lateralTireFunction) && guard.Positive(d.inverseWheelMass, "an inverse wheel mass") &&
           guard.Finite(d.inverseWheelMass, "an inverse wheel mass") && guard.Finite(d.motorTorque, "a torque") &&
           guard.Finite(d.brakeTorque, "a torque") && guard.Finite(d.steerAngle, "a steer angle");
}

// Settings

void WheelAction::SetRadius(float radius)
{
    const Guard& guard = m_Shape.GetOwner().GetOwnerScene().GetGuard();
    if (guard.Finite(radius, "a wheel's radius") && guard.NotNegative(radius, "a wheel's radius"))
        m_Description.radius = radius;
}

void WheelAction::SetSuspensionTravel(float travel)
{
    const Guard& guard = m_Shape.GetOwner().GetOwnerScene().GetGuard();
    if (guard.Finite(travel, "a suspension travel") && guard.NotNegative(travel, "a suspension travel"))
        m_Description.suspensionTravel = travel;
}

void WheelAction::SetSuspension(const PhysicsSuspension& suspension)
{
    // The new suspension is checked inside a copy of the whole description, so the live one is
    // untouched until everything passes. The tyre setters work the same way.
    PhysicsWheelDescription changed = m_Description;
    changed.suspension = suspension;
    if (IsValid(changed, m_Shape.GetOwner().GetOwnerScene().GetGuard()))
        m_Description.suspension = suspension;
}

void WheelAction::SetLongitudinalTireFunction(const PhysicsTireFunction& function)
{
    PhysicsWheelDescription changed = m_Description;
    changed.longitudinalTireFunction = function;
    if (IsValid(changed, m_Shape.GetOwner().GetOwnerScene().GetGuard()))
        m_Description.longitudinalTireFunction = function;
}

void WheelAction::SetLateralTireFunction(const PhysicsTireFunction& function)
{
    PhysicsWheelDescription changed = m_Description;
    changed.lateralTireFunction = function;
    if (IsValid(changed, m_Shape.GetOwner().GetOwnerScene().GetGuard()))
        m_Description.lateralTireFunction = function;
}

void WheelAction::SetInverseWheelMass(float inverseMass)
{
    const Guard& guard = m_Shape.GetOwner().GetOwnerScene().GetGuard();
    if (guard.Finite(inverseMass, "an inverse wheel mass") && guard.Positive(inverseMass, "an inverse wheel mass"))
        m_Description.inverseWheelMass = inverseMass;
}

void WheelAction::SetMotorTorque(float torque)
{
    if (m_Shape.GetOwner().GetOwnerScene().GetGuard().Finite(torque, "a torque"))
        m_Description.motorTorque = torque;
}

void WheelAction::SetBrakeTorque(float torque)
{
    // Either sign is accepted, since Brake uses only the size.
    if (m_Shape.GetOwner().GetOwnerScene().GetGuard().Finite(torque, "a torque"))
        m_Description.brakeTorque = torque;
}

void WheelAction::SetSteerAngle(float angle)
{
    if (m_Shape.GetOwner().GetOwnerScene().GetGuard().Finite(angle, "a steer angle"))
        m_Description.steerAngle = angle;
}

// Reports what the last Prepare found. Without ground it returns false and leaves `contact` as it
// was.
bool WheelAction::GetContact(PhysicsWheelContact& contact) const
{
    if (!m_Contact)
        return false;
    contact = *m_Contact;
    // The shape that was touched may have gone since the step.
    const BulletActor* other = m_Shape.GetOwner().GetOwnerScene().FindActor(m_ContactActorSerial);
    // The stored pointer is only compared until it turns up in the actor's current list, and only
    // then is a serial read. The serial tells the touched shape from a newer one at the same
    // address.
    const bool present = other && std::ranges::any_of(other->GetShapes(), [&](const PhysicsShape* shape) {
                             return shape == contact.otherShape &&
                                    static_cast<const BulletShape*>(shape)->GetSerial() == m_ContactShapeSerial;
                         });
    if (!present)
        contact.otherShape = nullptr;
    // The point, forces and slips still hold for that step, so the contact counts even when its
    // shape is gone.
    return true;
}

// The step

WheelAction::Frame WheelAction::GetFrame() const
{
    const PhysicsPose pose = m_Shape.GetGlobalPose();
    // Multiplying on the right steers about the shape's own Y axis, not the world's. That leaves
    // the up direction alone, so it can come from the unsteered pose.
    const Quaternionf steered = pose.rotation * AxisAngleToQuaternion(Vector3f::kYAxis, m_Description.steerAngle);
    return {pose.position, RotateVectorByQuat(pose.rotation, Vector3f::kYAxis),
            RotateVectorByQuat(steered, Vector3f::kZAxis), RotateVectorByQuat(steered, Vector3f::kXAxis)};
}

float WheelAction::GetWheelInertia() const
{
    // A disc of the wheel's mass, and never none.
    const float radius = std::max(m_Description.radius, 0.01f);
    // Half the mass times the radius squared: radius 0.4 and inverse mass 0.05 give 1.6. The least
    // radius of 0.01 keeps this above 0 for the divisions by it.
    return 0.5f * radius * radius / m_Description.inverseWheelMass;
}

// A wheel in the air has no tyre reaction, so the motor and the brake alone change its speed.
void WheelAction::SpinFreely(float timeStep)
{
    Accelerate(timeStep);
    Brake(timeStep);
}

void WheelAction::Accelerate(float timeStep)
{
    // A torque of 160 on an inertia of 1.6 over 0.02 seconds adds 2 to the axle speed.
    m_AxleSpeed += m_Description.motorTorque / GetWheelInertia() * timeStep;
}

void WheelAction::Brake(float timeStep)
{
    // The brake slows the wheel down to a stop, and never turns it back.
    const float braking = std::abs(m_Description.brakeTorque) / GetWheelInertia() * timeStep;
    // Works on the size and puts the sign back: a braking of 3 takes -5 to -2, and -2 to a
    // standstill.
    m_AxleSpeed = std::copysign(std::max(0.0f, std::abs(m_AxleSpeed) - braking), m_AxleSpeed);
}

void WheelAction::Prepare(float timeStep)
{
    // Cleared first, so that Apply does not repeat the last step's impulses when this step finds
    // no ground or the body is at rest.
    m_Pending.drives = false;
    BulletActor& actor = m_Shape.GetOwner();
    const Frame frame = GetFrame();
    const float reach = m_Description.suspensionTravel + m_Description.radius;
    PhysicsRaycastHit hit;
    if (!(reach > 0) || !actor.GetOwnerScene().RaycastFrom(m_Shape, frame.origin, -frame.up, reach, hit)) {
        m_Contact.reset();
        // Forgetting the compression makes the next landing start with no damper speed, instead of
        // one measured across the time in the air.
        m_LastCompression.reset();
        SpinFreely(timeStep);
        return;
    }
    Drive(frame, hit, timeStep);
}

void WheelAction::Drive(const Frame& frame, const PhysicsRaycastHit& hit, float timeStep)
{
    BulletActor& actor = m_Shape.GetOwner();
    const float travel = m_Description.suspensionTravel;
    const float reach = travel + m_Description.radius;
    // With a travel of 0.3 and a radius of 0.4 the reach is 0.7, so ground at 0.5 compresses the
    // spring by 0.2. Ground nearer than the radius leaves it fully compressed at 0.3.
    const float compression = std::clamp(reach - hit.distance, 0.0f, travel);
    // Taken from the change since the last step, so the old value must be read before it is
    // replaced, and `timeStep` must not be 0. The first step on the ground counts as no movement.
    const float compressionSpeed = m_LastCompression ? (compression - *m_LastCompression) / timeStep : 0;
    m_LastCompression = compression;
    const PhysicsSuspension& suspension = m_Description.suspension;
    // `targetValue` is the share of the travel at which the spring rests: 0.5 of 0.3 with a
    // compression of 0.2 leaves 0.05 to push. The force stops at 0, so a quickly extending
    // suspension cannot pull the body down.
    const float springForce = std::max(0.0f, suspension.spring * (compression - suspension.targetValue * travel) +
                                                 suspension.damper * compressionSpeed);

    const Vector3f forward = OnPlane(frame.forward, hit.normal);
    const Vector3f lateral = OnPlane(frame.lateral, hit.normal);
    auto* otherShape = static_cast<BulletShape*>(hit.shape);
    BulletActor& other = otherShape->GetOwner();
    const Vector3f groundVelocity = other.IsDynamic() ? other.GetPointVelocity(hit.point) : Vector3f::kZero;
    // Slip is measured against the ground's own motion at the contact point, so a wheel on a
    // moving platform does not slip merely by being carried.
    const Vector3f velocity =
        (actor.IsDynamic() ? actor.GetPointVelocity(hit.point) : Vector3f::kZero) - groundVelocity;
    const float forwardSpeed = Dot(velocity, forward);
    const float lateralSpeed = Dot(velocity, lateral);

    // A body at rest holds its wheels still.
    btRigidBody& body = actor.GetBody();
    const bool moving = actor.IsSimulatedBody() && body.isActive();
    // The motor acts before the slip is measured, so this step's torque already shows in the tyre
    // forces.
    if (moving)
        Accelerate(timeStep);
    const float radius = m_Description.radius;
    // The tread's speed less the speed over the ground, positive when the wheel spins too fast. An
    // axle speed of 30 at radius 0.4 makes 12; over ground at 10 that is 2, or a ratio of 0.2. The
    // floor on the base keeps ratios finite near a standstill.
    const float longitudinalSlipVelocity = m_AxleSpeed * radius - forwardSpeed;
    const float ratioBase = std::max(std::abs(forwardSpeed), kSlowestRatioSpeed);
    const WheelFlags flags = m_Description.wheelFlags;
    const float longitudinalSlip = Has(flags, WheelFlags::LongitudinalSlipVelocity)
                                       ? longitudinalSlipVelocity
                                       : longitudinalSlipVelocity / ratioBase;
    const float lateralSlip = Has(flags, WheelFlags::LateralSlipVelocity) ? lateralSpeed : lateralSpeed / ratioBase;

    m_Contact = PhysicsWheelContact{hit.point,   hit.normal,       forward,     lateral,
                                    springForce, longitudinalSlip, lateralSlip, otherShape};
    // Serials are kept beside the pointer so that GetContact and Apply can find out whether the
    // ground still exists.
    m_ContactActorSerial = other.GetSerial();
    m_ContactShapeSerial = otherShape->GetSerial();

    // The contact is recorded even for a resting body, but `drives` stays false and Apply does
    // nothing.
    if (!moving)
        return;
    const btVector3 offset = ToBullet(hit.point) - body.getCenterOfMassPosition();
    // The curves' results are forces, turned into impulses by the time step. The lateral one is
    // negated because it opposes sideways motion, while a positive forward slip pushes the body
    // ahead. The spring pushes along the wheel's up direction, not the ground normal.
    m_Pending = {
        .springImpulse = frame.up * (springForce * timeStep),
        .forward = forward,
        .lateral = lateral,
        .forwardImpulse = EvaluateTireFunction(m_Description.longitudinalTireFunction, longitudinalSlip) * timeStep,
        .forwardSlipVelocity = longitudinalSlipVelocity,
        .forwardMass = EffectiveMass(body, offset, ToBullet(forward)),
        .lateralImpulse = -EvaluateTireFunction(m_Description.lateralTireFunction, lateralSlip) * timeStep,
        .lateralSpeed = lateralSpeed,
        .lateralMass = EffectiveMass(body, offset, ToBullet(lateral)),
        .point = hit.point,
        .timeStep = timeStep,
        .drives = true,
    };
}

void WheelAction::Apply(int grounded)
{
    if (!m_Pending.drives)
        return;
    const Pending& p = m_Pending;
    // Each tyre stops no more than its share of the slip within the step, which keeps stiff tyres stable: the body's
    // grounded wheels all push it at once, while its own wheel turns for each alone.
    const float sharing = static_cast<float>(std::max(grounded, 1));
    const float radius = m_Description.radius;
    const float inertia = GetWheelInertia();
    // An impulse closes the forward slip from both sides, by slowing the wheel and by speeding up
    // the body. With slip 2, radius 0.4, inertia 1.6, forward mass 40 and four grounded wheels,
    // the limit is 2 / (0.1 + 0.1), or 10.
    const float forwardLimit =
        p.forwardMass > 0 ? std::abs(p.forwardSlipVelocity) / (radius * radius / inertia + sharing / p.forwardMass) : 0;
    // The wheel does not turn sideways, so only the body's mass counts here.
    const float lateralLimit = std::abs(p.lateralSpeed) * p.lateralMass / sharing;
    const float forwardImpulse = std::clamp(p.forwardImpulse, -forwardLimit, forwardLimit);
    const float lateralImpulse = std::clamp(p.lateralImpulse, -lateralLimit, lateralLimit);
    // The tyre's reaction on the axle: an impulse of 10 in that example takes off 2.5. The brake
    // comes after it, so it can also stop spin that the ground has just given the wheel.
    m_AxleSpeed -= forwardImpulse * radius / inertia;
    Brake(p.timeStep);

    BulletActor& actor = m_Shape.GetOwner();
    btRigidBody& body = actor.GetBody();
    const Vector3f impulse = p.springImpulse + p.forward * forwardImpulse + p.lateral * lateralImpulse;
    body.applyImpulse(ToBullet(impulse), ToBullet(p.point) - body.getCenterOfMassPosition());
    // A ground that moves is pushed back.
    BulletActor* other = actor.GetOwnerScene().FindActor(m_ContactActorSerial);
    // The ground is looked up again by serial, as it may have gone since Prepare. It gets the
    // opposite impulse at the same point, but a sleeping or unsimulated body is left alone.
    if (other && other->IsSimulatedBody() && other->GetBody().isActive()) {
        btRigidBody& ground = other->GetBody();
        ground.applyImpulse(ToBullet(-impulse), ToBullet(p.point) - ground.getCenterOfMassPosition());
    }
}

} // namespace Vorna

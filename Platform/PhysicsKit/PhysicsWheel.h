#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

// A vehicle's wheel: a shape of kind `ShapeKind::Wheel` on a body's actor. It touches nothing itself: each step it
// casts its suspension down its local Y axis, holds the body up on a spring and drives it through its tyre.

namespace Vorna {

class PhysicsShape;

/// How much force a tyre gives for a slip: rising from 0 to the extremum, falling to the asymptote and staying there,
/// all times the stiffness. The force opposes the slip.
struct PhysicsTireFunction {
    float extremumSlip = 1;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000;
};

/// The force for a slip, with the slip's sign. Slips that coincide, or lie at 0, leave out the parts between them.
float EvaluateTireFunction(const PhysicsTireFunction& function, float slip);

/// Bits of a wheel's flags.
enum class WheelFlags : uint32_t {
    None = 0,
    /// The slips are velocities in metres a second; without it they are ratios to the wheel's speed over the ground.
    LateralSlipVelocity = 2,
    LongitudinalSlipVelocity = 4,
};
template <> inline constexpr bool kIsFlagEnum<WheelFlags> = true;

/// The spring holds the wheel at `targetValue` (0 fully out, 1 fully in) of its travel.
struct PhysicsSuspension {
    float spring = 0;
    float damper = 0;
    float targetValue = 0;
};

struct PhysicsWheelDescription {
    float radius = 1;
    float suspensionTravel = 1; ///< Down from the shape's position to the wheel's lowest centre.
    PhysicsSuspension suspension;
    PhysicsTireFunction longitudinalTireFunction;
    PhysicsTireFunction lateralTireFunction;
    float inverseWheelMass = 1;
    WheelFlags wheelFlags = WheelFlags::None;
    float motorTorque = 0;
    float brakeTorque = 0;
    float steerAngle = 0; ///< Radians, about the shape's local Y axis.
};

/// Where the wheel touched the ground in the latest step.
struct PhysicsWheelContact {
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
    Vector3f longitudinalDirection = Vector3f::kZero;
    Vector3f lateralDirection = Vector3f::kZero;
    float contactForce = 0; ///< Of the suspension, in newtons.
    float longitudinalSlip = 0;
    float lateralSlip = 0;
    PhysicsShape* otherShape = nullptr;
};

/// The wheel of a shape. Owned by its shape; sizes must be finite and not negative.
class PhysicsWheel {
public:
    virtual float GetRadius() const = 0;
    virtual void SetRadius(float radius) = 0;
    virtual float GetSuspensionTravel() const = 0;
    virtual void SetSuspensionTravel(float travel) = 0;
    virtual PhysicsSuspension GetSuspension() const = 0;
    virtual void SetSuspension(const PhysicsSuspension& suspension) = 0;
    virtual PhysicsTireFunction GetLongitudinalTireFunction() const = 0;
    virtual void SetLongitudinalTireFunction(const PhysicsTireFunction& function) = 0;
    virtual PhysicsTireFunction GetLateralTireFunction() const = 0;
    virtual void SetLateralTireFunction(const PhysicsTireFunction& function) = 0;
    virtual float GetInverseWheelMass() const = 0;
    /// Positive.
    virtual void SetInverseWheelMass(float inverseMass) = 0;
    virtual float GetMotorTorque() const = 0;
    virtual void SetMotorTorque(float torque) = 0;
    virtual float GetBrakeTorque() const = 0;
    virtual void SetBrakeTorque(float torque) = 0;
    virtual float GetSteerAngle() const = 0;
    virtual void SetSteerAngle(float angle) = 0;
    /// Radians a second, positive when it rolls forward.
    virtual float GetAxleSpeed() const = 0;
    /// False when it touched nothing in the latest step.
    virtual bool GetContact(PhysicsWheelContact& contact) const = 0;

protected:
    ~PhysicsWheel() = default;
};

} // namespace Vorna

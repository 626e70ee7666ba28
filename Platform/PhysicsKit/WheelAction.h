#pragma once

// The wheel of a shape, an action on its actor that its scene runs before each step. Only the kit's own files include
// this.

#include "Platform/PhysicsKit/PhysicsWheel.h"

#include <optional>

namespace Vorna {

class BulletShape;

class WheelAction final : public PhysicsWheel {
public:
    WheelAction(BulletShape& shape, const PhysicsWheelDescription& description);

    float GetRadius() const override { return m_Description.radius; }
    void SetRadius(float radius) override;
    float GetSuspensionTravel() const override { return m_Description.suspensionTravel; }
    void SetSuspensionTravel(float travel) override;
    PhysicsSuspension GetSuspension() const override { return m_Description.suspension; }
    void SetSuspension(const PhysicsSuspension& suspension) override;
    PhysicsTireFunction GetLongitudinalTireFunction() const override { return m_Description.longitudinalTireFunction; }
    void SetLongitudinalTireFunction(const PhysicsTireFunction& function) override;
    PhysicsTireFunction GetLateralTireFunction() const override { return m_Description.lateralTireFunction; }
    void SetLateralTireFunction(const PhysicsTireFunction& function) override;
    float GetInverseWheelMass() const override { return m_Description.inverseWheelMass; }
    void SetInverseWheelMass(float inverseMass) override;
    float GetMotorTorque() const override { return m_Description.motorTorque; }
    void SetMotorTorque(float torque) override;
    float GetBrakeTorque() const override { return m_Description.brakeTorque; }
    void SetBrakeTorque(float torque) override;
    float GetSteerAngle() const override { return m_Description.steerAngle; }
    void SetSteerAngle(float angle) override;
    float GetAxleSpeed() const override { return m_AxleSpeed; }
    bool GetContact(PhysicsWheelContact& contact) const override;

    BulletShape& GetShape() const { return m_Shape; }
    /// Before a step, for every wheel of the scene: casts the suspension and works out what the tyre would do.
    void Prepare(float timeStep);
    /// Then: the tyre's share of stopping the body's slip, among the `grounded` wheels of its body.
    void Apply(int grounded);
    bool IsGrounded() const { return m_Contact.has_value(); }

    /// False, after a refusal, when the description cannot be simulated.
    static bool IsValid(const PhysicsWheelDescription& description, const class Guard& guard);

private:
    struct Frame {
        Vector3f origin, up, forward, lateral;
    };
    Frame GetFrame() const;
    float GetWheelInertia() const;
    void SpinFreely(float timeStep);
    void Accelerate(float timeStep);
    void Brake(float timeStep);
    void Drive(const Frame& frame, const struct PhysicsRaycastHit& hit, float timeStep);

    /// What `Apply` hands the bodies.
    struct Pending {
        Vector3f springImpulse = Vector3f::kZero;
        Vector3f forward = Vector3f::kZero, lateral = Vector3f::kZero;
        float forwardImpulse = 0, forwardSlipVelocity = 0, forwardMass = 0;
        float lateralImpulse = 0, lateralSpeed = 0, lateralMass = 0;
        Vector3f point = Vector3f::kZero;
        float timeStep = 0;
        bool drives = false;
    };

    BulletShape& m_Shape;
    PhysicsWheelDescription m_Description;
    float m_AxleSpeed = 0;
    std::optional<float> m_LastCompression;
    std::optional<PhysicsWheelContact> m_Contact;
    Pending m_Pending;
    uint64_t m_ContactActorSerial = 0;
    uint64_t m_ContactShapeSerial = 0;
};

} // namespace Vorna

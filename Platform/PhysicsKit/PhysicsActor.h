#pragma once

#include "Platform/PhysicsKit/PhysicsShape.h"

#include <optional>
#include <span>

namespace Vorna {

/// Bits of a body's flags.
enum class BodyFlags : uint32_t {
    None = 0,
    DisableGravity = 1,
    FrozenRotationX = 16,
    FrozenRotationY = 32,
    FrozenRotationZ = 64,
    FrozenRotation = FrozenRotationX | FrozenRotationY | FrozenRotationZ,
    Kinematic = 128, ///< Moved only by its pose and its move target; pushes others and is not pushed.
};
template <> inline constexpr bool kIsFlagEnum<BodyFlags> = true;

/// Bits of an actor's flags.
enum class ActorFlags : uint32_t { None = 0, DisableCollision = 1, DisableConeFriction = 32 };
template <> inline constexpr bool kIsFlagEnum<ActorFlags> = true;

/// The simulated state of a body, which survives its actor being made anew in another scene.
struct PhysicsBodyDescription {
    float mass = 1;
    Vector3f massSpaceInertia{1, 1, 1};
    PhysicsPose massLocalPose; ///< The centre of mass and the axes of the inertia, in the actor's space.
    Vector3f linearVelocity = Vector3f::kZero;
    Vector3f angularVelocity = Vector3f::kZero;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1;  ///< Negative: the kit's parameter.
    float sleepLinearVelocity = -1; ///< Not squared; negative: the kit's parameter.
    float sleepAngularVelocity = -1;
    float wakeCounter = 0.4f; ///< Seconds of rest before the body may sleep.
    uint32_t solverIterationCount = 4;
    BodyFlags flags = BodyFlags::None;
    bool sleeping = false;
};

/// Null `body` makes a static actor, which never moves by itself.
struct PhysicsActorDescription {
    const PhysicsBodyDescription* body = nullptr;
    PhysicsPose globalPose;
    uint16_t contactGroup = 0; ///< 0 to 2, for the contact reports.
    void* userData = nullptr;
};

/// A body or a static object with its shapes. Its pose is that of the game object, apart from the centre of mass.
class PhysicsActor {
public:
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;
    virtual PhysicsScene& GetScene() const = 0;
    virtual bool IsDynamic() const = 0;

    /// Null, after an error, for an invalid description.
    virtual PhysicsShape* CreateShape(const PhysicsShapeDescription& description) = 0;
    /// The mass properties are not recomputed.
    virtual void ReleaseShape(PhysicsShape& shape) = 0;
    virtual std::span<PhysicsShape* const> GetShapes() const = 0;

    virtual uint16_t GetContactGroup() const = 0;
    virtual void SetContactGroup(uint16_t group) = 0;
    virtual ActorFlags GetActorFlags() const = 0;
    virtual void SetActorFlags(ActorFlags flags) = 0;

    virtual PhysicsPose GetGlobalPose() const = 0;
    /// A teleport: no velocity comes from it.
    virtual void SetGlobalPose(const PhysicsPose& pose) = 0;
    virtual void SetGlobalPosition(const Vector3f& position) = 0;
    virtual void SetGlobalRotation(const Quaternionf& rotation) = 0;

    // The rest applies to bodies; a static actor ignores it and answers zero.

    /// A kinematic body gets there during the next step, with the velocity of that move.
    virtual void MoveGlobalPose(const PhysicsPose& pose) = 0;
    virtual void MoveGlobalPosition(const Vector3f& position) = 0;
    virtual void MoveGlobalRotation(const Quaternionf& rotation) = 0;

    virtual Vector3f GetLinearVelocity() const = 0;
    virtual void SetLinearVelocity(const Vector3f& velocity) = 0;
    virtual Vector3f GetAngularVelocity() const = 0;
    virtual void SetAngularVelocity(const Vector3f& velocity) = 0;
    virtual Vector3f GetPointVelocity(const Vector3f& worldPoint) const = 0;

    virtual void AddForce(const Vector3f& force, ForceMode mode, bool wake) = 0;
    virtual void AddLocalForce(const Vector3f& force, ForceMode mode, bool wake) = 0;
    virtual void AddTorque(const Vector3f& torque, ForceMode mode, bool wake) = 0;
    virtual void AddLocalTorque(const Vector3f& torque, ForceMode mode, bool wake) = 0;
    virtual void AddForceAtPosition(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wake) = 0;

    virtual float GetMass() const = 0;
    /// Keeps the inertia. The mass must be positive and finite.
    virtual void SetMass(float mass) = 0;
    /// From the solid shapes: with `density` when it is positive, else scaled to `totalMass`. False when the actor has
    /// no solid shape or the values are invalid; nothing changes then.
    virtual bool UpdateMassFromShapes(float density, float totalMass) = 0;
    virtual Vector3f GetMassSpaceInertiaTensor() const = 0;
    virtual void SetMassSpaceInertiaTensor(const Vector3f& inertia) = 0;
    virtual PhysicsPose GetCenterOfMassLocalPose() const = 0;
    virtual void SetCenterOfMassLocalPose(const PhysicsPose& pose) = 0;
    virtual Vector3f GetCenterOfMassGlobalPosition() const = 0;

    virtual float GetLinearDamping() const = 0;
    virtual void SetLinearDamping(float damping) = 0;
    virtual float GetAngularDamping() const = 0;
    virtual void SetAngularDamping(float damping) = 0;
    virtual float GetMaxAngularVelocity() const = 0;
    virtual void SetMaxAngularVelocity(float velocity) = 0;
    virtual float GetSleepLinearVelocity() const = 0;
    virtual void SetSleepLinearVelocity(float velocity) = 0;
    virtual float GetSleepAngularVelocity() const = 0;
    virtual void SetSleepAngularVelocity(float velocity) = 0;
    virtual uint32_t GetSolverIterationCount() const = 0;
    virtual void SetSolverIterationCount(uint32_t count) = 0;

    virtual BodyFlags GetBodyFlags() const = 0;
    virtual void SetBodyFlags(BodyFlags flags) = 0;

    /// Keeps the body awake for at least `wakeCounter` seconds of rest.
    virtual void WakeUp(float wakeCounter = 0.4f) = 0;
    virtual void PutToSleep() = 0;
    virtual bool IsSleeping() const = 0;

    /// The body's state, to make it again elsewhere. Null for a static actor.
    virtual std::optional<PhysicsBodyDescription> SaveBody() const = 0;

protected:
    ~PhysicsActor() = default;
};

} // namespace Vorna

#pragma once

#include "Platform/PhysicsKit/PhysicsActor.h"

#include <limits>

namespace Vorna {

/// The kinds of joint that a scene makes: a hinge about one axis, a distance range with a spring, and a joint of six
/// degrees of freedom, each of them locked, limited or free.
enum class JointKind : int32_t { Revolute = 0, Distance = 1, D6 = 2 };

/// A joint is unbound once one of its actors is released, broken once a force or torque above its limits acted.
enum class JointState : int32_t { Unbound = 0, Simulating = 1, Broken = 2 };

/// Bits of `PhysicsJointDescription::jointFlags`.
enum class JointFlags : uint32_t { None = 0, CollisionEnabled = 1, Visualization = 2 };
template <> inline constexpr bool kIsFlagEnum<JointFlags> = true;

/// How one degree of freedom of a D6 joint moves.
enum class JointMotion : int32_t { Locked = 0, Limited = 1, Free = 2 };

/// Bits of a drive's type.
enum class JointDriveType : int32_t { None = 0, Position = 1, Velocity = 2 };
template <> inline constexpr bool kIsFlagEnum<JointDriveType> = true;

/// Mode 1 puts the bodies back onto the joint after a step once they drift further than the projection distance or
/// angle; mode 0 never does.
enum class JointProjectionMode : int32_t { None = 0, PointMinimumDistance = 1 };

enum class RevoluteJointFlags : uint32_t { None = 0, LimitEnabled = 1, MotorEnabled = 2, SpringEnabled = 4 };
template <> inline constexpr bool kIsFlagEnum<RevoluteJointFlags> = true;

enum class DistanceJointFlags : uint32_t {
    None = 0,
    MaxDistanceEnabled = 1,
    MinDistanceEnabled = 2,
    SpringEnabled = 4
};
template <> inline constexpr bool kIsFlagEnum<DistanceJointFlags> = true;

enum class D6JointFlags : uint32_t { None = 0, SlerpDrive = 1 };
template <> inline constexpr bool kIsFlagEnum<D6JointFlags> = true;

/// The largest float: a break force or torque of it (or of infinity) never breaks the joint.
inline constexpr float kUnbreakable = std::numeric_limits<float>::max();

/// One end of a hinge's range. Restitution and hardness lie in [0, 1]; a hard limit pushes an overshooting body back
/// twice as fast as one of hardness 0.
struct JointLimit {
    float value = 0; ///< Radians.
    float restitution = 0;
    float hardness = 1;
};

struct JointLimitPair {
    JointLimit low;
    JointLimit high;
};

/// A soft limit: with a spring it pulls the bodies back instead of stopping them.
struct JointSoftLimit {
    float value = 0; ///< Radians for angles, metres for distances.
    float restitution = 0;
    float spring = 0;
    float damping = 0;
};

struct JointSoftLimitPair {
    JointSoftLimit low;
    JointSoftLimit high;
};

/// Drives towards `velocityTarget` (radians per second) with at most `maxForce`; a free-spinning motor only speeds up.
struct JointMotorDescription {
    float velocityTarget = 0;
    float maxForce = 0;
    bool freeSpin = false;
};

struct JointSpringDescription {
    float spring = 0;
    float damper = 0;
    float targetValue = 0; ///< Radians for a hinge, metres for a distance joint.
};

/// A spring towards the drive position and a damper towards the drive velocity, as `type` enables them.
struct JointDriveDescription {
    JointDriveType type = JointDriveType::None;
    float spring = 0;
    float damping = 0;
    float forceLimit = kUnbreakable;
};

/// What every joint has. The frames are in the space of each actor (its pose, not its centre of mass); a null actor
/// stands for the world, whose frame is the world's. The axes and normals have unit length and stand square.
struct PhysicsJointDescription {
    PhysicsActor* actor[2]{};
    Vector3f localAnchor[2]{};
    Vector3f localAxis[2]{{0, 0, 1}, {0, 0, 1}};
    Vector3f localNormal[2]{{1, 0, 0}, {1, 0, 0}};
    float maxForce = kUnbreakable;
    float maxTorque = kUnbreakable;
    void* userData = nullptr;
    JointFlags jointFlags = JointFlags::Visualization;
};

/// Turns about the axis; the angle is that of actor 1 about actor 0's axis.
struct RevoluteJointDescription : PhysicsJointDescription {
    JointLimitPair limit;
    JointMotorDescription motor;
    JointSpringDescription spring;
    float projectionDistance = 1;
    float projectionAngle = 0.0872f;
    JointProjectionMode projectionMode = JointProjectionMode::None;
    RevoluteJointFlags flags = RevoluteJointFlags::None;
};

/// Keeps the two anchors between the two distances, with a spring towards the target distance.
struct DistanceJointDescription : PhysicsJointDescription {
    float minDistance = 0;
    float maxDistance = 0;
    JointSpringDescription spring;
    DistanceJointFlags flags = DistanceJointFlags::None;
};

/// Six degrees of freedom in actor 0's joint frame: x along the axis, y along the normal. Twist turns about the axis,
/// swing 1 about the normal and swing 2 about the third axis. The linear limit is a distance from the anchor.
struct D6JointDescription : PhysicsJointDescription {
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion swing1Motion = JointMotion::Free;
    JointMotion swing2Motion = JointMotion::Free;
    JointMotion twistMotion = JointMotion::Free;
    JointSoftLimit linearLimit;
    JointSoftLimit swing1Limit;
    JointSoftLimit swing2Limit;
    JointSoftLimitPair twistLimit;
    JointDriveDescription xDrive, yDrive, zDrive;
    JointDriveDescription swingDrive, twistDrive, slerpDrive;
    Vector3f drivePosition = Vector3f::kZero;
    Quaternionf driveOrientation = Quaternionf::kIdentity;
    Vector3f driveLinearVelocity = Vector3f::kZero;
    Vector3f driveAngularVelocity = Vector3f::kZero;
    JointProjectionMode projectionMode = JointProjectionMode::None;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    D6JointFlags flags = D6JointFlags::None;
    float gearRatio = 1;
};

/// A joint between two actors of one scene, or between one actor and the world. Made and released by its scene.
/// Loading a description that the kit refuses leaves the joint as it was, after an error through the kit's output.
class PhysicsJoint {
public:
    virtual JointKind GetKind() const = 0;
    virtual JointState GetState() const = 0;
    virtual void* GetUserData() const = 0;

    /// False when the description is of another kind.
    virtual bool SaveToDescription(RevoluteJointDescription& description) const = 0;
    virtual bool SaveToDescription(DistanceJointDescription& description) const = 0;
    virtual bool SaveToDescription(D6JointDescription& description) const = 0;
    /// May change the actors. False after a refusal, or when the description is of another kind.
    virtual bool LoadFromDescription(const RevoluteJointDescription& description) = 0;
    virtual bool LoadFromDescription(const DistanceJointDescription& description) = 0;
    virtual bool LoadFromDescription(const D6JointDescription& description) = 0;

    virtual void SetBreakable(float maxForce, float maxTorque) = 0;

    // Of a revolute joint; the others ignore them and answer zero.
    virtual float GetAngle() const = 0;    ///< Radians.
    virtual float GetVelocity() const = 0; ///< Radians per second.
    virtual RevoluteJointFlags GetRevoluteFlags() const = 0;
    virtual void SetRevoluteFlags(RevoluteJointFlags flags) = 0;
    virtual void SetMotor(const JointMotorDescription& motor) = 0;
    virtual void SetSpring(const JointSpringDescription& spring) = 0;
    virtual void SetLimits(const JointLimitPair& limits) = 0;

    // Of a D6 joint.
    virtual void SetDrivePosition(const Vector3f& position) = 0;
    virtual void SetDriveOrientation(const Quaternionf& orientation) = 0;
    virtual void SetDriveLinearVelocity(const Vector3f& velocity) = 0;
    virtual void SetDriveAngularVelocity(const Vector3f& velocity) = 0;

protected:
    ~PhysicsJoint() = default;
};

} // namespace Vorna

/*
 * Turns hinge, distance and six-axis joint descriptions into rows of a Bullet constraint. In each
 * solve getInfo1 rebuilds the rows from the bodies' current poses and the stored description, and
 * getInfo2 then copies those same rows out, so the two must run in that order. BulletJoint owns
 * both the description and the constraint: setters edit the description in place, while Bind
 * replaces the constraint. PrepareStep has to run before the solve, to set the time step and clear
 * the feedback that CheckBreak reads afterwards. Project works outside the solver and moves one
 * body directly when too much drift is left.
 */
#include "Platform/PhysicsKit/BulletJoint.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

bool Has(JointDriveType type, JointDriveType bit)
{
    return (type & bit) != JointDriveType::None;
}

/// A joint frame from its anchor, axis (x) and normal (y), squared up.
btTransform FrameOf(const Vector3f& anchor, const Vector3f& axis, const Vector3f& normal)
{
    btVector3 x = ToBullet(axis).normalized();
    // Takes out the part of the normal that lies along the axis, as IsValidCommon lets the two be
    // slightly off square. With axis (1, 0, 0) and normal (0.05, 1, 0), y becomes (0, 1, 0).
    btVector3 y = ToBullet(normal) - x * x.dot(ToBullet(normal));
    if (y.length2() > 1e-12f) {
        y.normalize();
    } else {
        // A normal parallel to the axis leaves nothing to normalise, so Bullet picks some
        // perpendicular for y.
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    const btVector3 z = x.cross(y);
    // btMatrix3x3 takes its values row by row, so this order puts the three axes in the columns,
    // where AxisA reads them back.
    return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()), ToBullet(anchor));
}

/// The axis times the angle of a rotation, the short way round.
btVector3 RotationVector(btQuaternion q)
{
    // q and -q are the same rotation; the one with w at or above 0 has an angle of at most pi.
    if (q.w() < 0)
        q = -q;
    const btVector3 v(q.x(), q.y(), q.z());
    const float s = v.length();
    // For tiny angles the sine of half the angle equals half the angle, so twice v is the limit,
    // without a division by zero.
    if (s < 1e-7f)
        return v * 2;
    // A quarter turn about z has v = (0, 0, 0.707) and w = 0.707: the angle is 2 * pi/4, and
    // dividing by s gives (0, 0, 1.571).
    return v * (2 * std::atan2(s, q.w()) / s);
}

/// The rotation of B's frame in A's split into a twist about x and a swing after it.
struct SwingTwist {
    float twist = 0;
    float swingY = 0; ///< About y: swing 1.
    float swingZ = 0; ///< About z: swing 2.
    // The twist alone as a rotation; Project uses it to keep a hinge's angle while removing its
    // swing.
    btQuaternion twistRotation = btQuaternion::getIdentity();
};

// Splits q so that q = swing * twist. The twist keeps only the x and w parts of q, which leaves
// the swing with no part about x; its angle is then spread over y and z as in RotationVector.
SwingTwist Decompose(btQuaternion q)
{
    if (q.w() < 0)
        q = -q;
    SwingTwist result;
    // A swing of half a turn leaves x and w both near zero. The twist is then undefined, and the
    // identity is used instead of dividing by that length.
    const float length = std::sqrt(q.x() * q.x() + q.w() * q.w());
    result.twistRotation =
        length > 1e-7f ? btQuaternion(q.x() / length, 0, 0, q.w() / length) : btQuaternion::getIdentity();
    result.twist = 2 * std::atan2(q.x(), q.w());
    if (result.twist > kPi)
        result.twist -= 2 * kPi;
    btQuaternion swing = q * result.twistRotation.inverse();
    if (swing.w() < 0)
        swing = -swing;
    const float s = std::sqrt(swing.y() * swing.y() + swing.z() * swing.z());
    // The same small-angle limit as in RotationVector: the factor tends to 2 as the swing
    // vanishes.
    const float scale = s < 1e-7f ? 2.0f : 2 * std::atan2(s, swing.w()) / s;
    result.swingY = swing.y() * scale;
    result.swingZ = swing.z() * scale;
    return result;
}

// The least number of solver sweeps for a joint; PrepareStep raises it when an actor asks for
// more.
constexpr uint32_t kSolverIterations = 20;

} // namespace

/// One row of the constraint as the solver takes it.
struct JointRow {
    btVector3 linear{0, 0, 0}; ///< Along which B moves relative to A; zero for an angular row.
    // Taken as the rotation axis only when linear is zero. For a linear row getInfo2 works out the
    // angular parts from the anchor offsets.
    btVector3 angular{0, 0, 0};
    float target = 0;     ///< The relative velocity that the row asks for.
    float compliance = 0; ///< Velocity given up per unit of impulse, for springs.
    // Bounds on the impulse of one step. Left infinite on both sides, the row pushes and pulls as
    // needed; limits, motors and drives narrow them.
    float low = -kInfinity;
    float high = kInfinity;
};

/// Where the joint stands before a solve, or after a step.
struct JointPose {
    btTransform frameA, frameB; ///< World frames of both sides.
    btVector3 offsetA, offsetB; ///< From each centre of mass to its anchor.
    btVector3 separation;       ///< From anchor A to anchor B, in A's frame.
    btQuaternion relative;      ///< B's frame in A's.
};

// The constraint that Bullet solves. It reads the description through its joint at each solve, so
// live changes need no new constraint, but the actors and their joint frames are fixed at
// construction.
class JointConstraint final : public btTypedConstraint {
public:
    JointConstraint(BulletJoint& joint, btRigidBody& a, btRigidBody& b, const PhysicsJointDescription& common)
        : btTypedConstraint(D6_SPRING_2_CONSTRAINT_TYPE, a, b), m_Joint(joint)
    {
        for (int side = 0; side < 2; ++side) {
            PhysicsActor* actor = common.actor[side];
            // Worked out once here, so a new anchor, axis or normal takes effect only through
            // another Bind.
            const btTransform frame =
                FrameOf(common.localAnchor[side], common.localAxis[side], common.localNormal[side]);
            m_ActorFrame[side] = frame;
            // A null entry marks the world side, which ComputePose treats differently.
            m_Actor[side] = actor ? static_cast<BulletActor*>(actor) : nullptr;
        }
    }

    // Corrections, springs and impulse bounds all depend on the step length, so this must be set
    // before the rows are built.
    void SetTimeStep(float timeStep) { m_TimeStep = timeStep; }

    // Works from the bodies' present transforms and leaves m_Pose alone, so it can be called
    // between steps without disturbing what the last solve stored.
    JointPose ComputePose() const
    {
        JointPose pose;
        const btRigidBody* bodies[2] = {&getRigidBodyA(), &getRigidBodyB()};
        btTransform frames[2];
        for (int side = 0; side < 2; ++side) {
            if (!m_Actor[side]) {
                // Without an actor the anchor and axes were given in world space, so the frame is
                // already final.
                frames[side] = m_ActorFrame[side];
                continue;
            }
            // Bullet's body sits at the centre of mass; our frames are in the actor's space.
            const btTransform toMass = ToBullet(Inverse(m_Actor[side]->GetCenterOfMassLocalPose()));
            frames[side] = bodies[side]->getCenterOfMassTransform() * toMass * m_ActorFrame[side];
        }
        pose.frameA = frames[0];
        pose.frameB = frames[1];
        pose.offsetA = frames[0].getOrigin() - bodies[0]->getCenterOfMassPosition();
        pose.offsetB = frames[1].getOrigin() - bodies[1]->getCenterOfMassPosition();
        // The basis is orthonormal, so its transpose is its inverse. The result holds the drift
        // along each of A's axes, which lets a row test one axis by its index.
        pose.separation = frames[0].getBasis().transpose() * (frames[1].getOrigin() - frames[0].getOrigin());
        pose.relative = frames[0].getRotation().inverse() * frames[1].getRotation();
        return pose;
    }

    /// The actor-frame anchors of the last solve, for the torque of the joint itself.
    const JointPose& GetLastPose() const { return m_Pose; }

    // Bullet reserves exactly the number of rows given here, so they are built now and kept for
    // getInfo2 rather than built again there.
    void getInfo1(btConstraintInfo1* info) override
    {
        BuildRows();
        info->m_numConstraintRows = static_cast<int>(m_Rows.size());
        info->nub = 0;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        for (size_t i = 0; i < m_Rows.size(); ++i) {
            const JointRow& row = m_Rows[i];
            // Bullet's arrays are flat, and rowskip is the distance between the starts of two
            // rows.
            const int at = static_cast<int>(i) * info->rowskip;
            // A push along a line through the anchor also turns the body, by the cross product of
            // offset and direction. With offset (1, 0, 0) and direction (0, 1, 0) the angular part
            // is (0, 0, 1), a turn about z.
            const btVector3 angularA = row.linear.length2() > 0 ? m_Pose.offsetA.cross(row.linear) : row.angular;
            const btVector3 angularB = row.linear.length2() > 0 ? m_Pose.offsetB.cross(row.linear) : row.angular;
            for (int k = 0; k < 3; ++k) {
                // A's side is negated so that the row measures the motion of B relative to A, the
                // sign that targets and bounds are given in.
                info->m_J1linearAxis[at + k] = -row.linear[k];
                info->m_J1angularAxis[at + k] = -angularA[k];
                info->m_J2linearAxis[at + k] = row.linear[k];
                info->m_J2angularAxis[at + k] = angularB[k];
            }
            // A velocity, not a distance: Lock and Limit have already scaled the position error by
            // the step.
            info->m_constraintError[at] = row.target;
            info->m_lowerLimit[at] = row.low;
            info->m_upperLimit[at] = row.high;
            if (row.compliance > 0) {
                // The solver scales its mixing term by the row's effective mass.
                const float inverseMass = InverseMassAlong(row.linear, angularA, angularB);
                // A compliance of 0.5 with an inverse mass of 2 gives 0.25. When neither body can
                // move along the row, the inverse mass is zero and the division is skipped.
                info->cfm[at] = inverseMass > 1e-12f ? row.compliance / inverseMass : 0;
            }
        }
    }

    // Bullet's own parameters have no effect and read as 0; the joint's description is the only
    // source of settings.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    // The velocity change along a row for a unit impulse. An angular row has a zero linear part,
    // so only the inertia terms remain.
    float InverseMassAlong(const btVector3& linear, const btVector3& angularA, const btVector3& angularB) const
    {
        const btRigidBody& a = getRigidBodyA();
        const btRigidBody& b = getRigidBodyB();
        return (a.getInvMass() + b.getInvMass()) * linear.length2() +
               angularA.dot(a.getInvInertiaTensorWorld() * angularA) +
               angularB.dot(b.getInvInertiaTensorWorld() * angularB);
    }

    // How fast anchor B moves away from anchor A along the direction. The spin terms matter
    // because an anchor away from the centre of mass moves when its body turns.
    float LinearVelocity(const btVector3& direction) const
    {
        const btRigidBody& a = getRigidBodyA();
        const btRigidBody& b = getRigidBodyB();
        const btVector3 va = a.getLinearVelocity() + a.getAngularVelocity().cross(m_Pose.offsetA);
        const btVector3 vb = b.getLinearVelocity() + b.getAngularVelocity().cross(m_Pose.offsetB);
        return direction.dot(vb - va);
    }

    float AngularVelocity(const btVector3& axis) const
    {
        return axis.dot(getRigidBodyB().getAngularVelocity() - getRigidBodyA().getAngularVelocity());
    }

    // Uses the same test as getInfo2 to tell linear rows from angular ones, so that the speed has
    // the row's sign.
    float Velocity(const JointRow& row) const
    {
        return row.linear.length2() > 0 ? LinearVelocity(row.linear) : AngularVelocity(row.angular);
    }

    JointRow Along(const btVector3& direction) const { return {direction, {0, 0, 0}}; }
    JointRow About(const btVector3& axis) const { return {{0, 0, 0}, axis}; }

    /// Holds the measure `value` at `goal`.
    void Lock(JointRow row, float value, float goal)
    {
        // Asks for the speed that mends a fifth of the error in this step. At a step of 1/60 the
        // factor is 12, so a value of 0.05 with goal 0 gives a target of -0.6.
        row.target = Correction() * (goal - value);
        m_Rows.push_back(row);
    }

    // A step of zero gives no correction instead of an infinite one.
    float Correction() const { return m_TimeStep > 0 ? kErrorReduction / m_TimeStep : 0; }

    /// Keeps `value` at or above `bound` (or at or below it, with `upper`), bouncing or springing back.
    void Limit(JointRow row, float value, float bound, bool upper, float restitution, float hardness, float spring,
               float damping)
    {
        // Positive once the value is beyond the bound. Inside the range no row is added, so an
        // idle limit costs the solver nothing; a value exactly on the bound does get one.
        const float past = upper ? value - bound : bound - value;
        if (past < 0)
            return;
        // A spring replaces the hard stop altogether: restitution and hardness play no part in
        // this branch.
        if (spring > 0) {
            if (!Soft(row, spring, damping, bound - value, 0))
                return;
        } else {
            const float velocity = Velocity(row);
            // Only motion further out bounces; a body already on its way back must not be sped up.
            const bool closing = upper ? velocity > 0 : velocity < 0;
            const float bounce = closing ? -restitution * velocity : 0;
            // Hardness softens how fast a limit pushes the bodies back, never whether: even the softest limit mends
            // half as fast as a hard one, or a body that overshot it would stay past it.
            const float correction = Correction() * (0.5f + 0.5f * hardness) * (bound - value);
            // Takes the stronger of bounce and correction, not their sum. For an upper limit hit
            // at speed 2 with restitution 0.5, the bounce is -1; against a correction of -0.3 the
            // target is -1.
            row.target = upper ? std::min(bounce, correction) : std::max(bounce, correction);
        }
        (upper ? row.low : row.high) = upper ? -kInfinity : kInfinity;
        (upper ? row.high : row.low) = 0;
        // The impulse is one-sided by now: an upper limit can only lower the value and a lower one
        // only raise it. With open bounds the limit would also hold the body against leaving.
        m_Rows.push_back(row);
    }

    /// A spring of stiffness `spring` towards `error` away and a damper towards `velocity`, solved implicitly.
    bool Soft(JointRow& row, float spring, float damping, float error, float velocity)
    {
        // The spring is taken at the end of the step: impulse = h * (spring * (error - h * v) +
        // damping * (velocity - v)). Solved for v, that is a target minus compliance times
        // impulse, which stays stable for stiff springs.
        const float h = m_TimeStep;
        const float denominator = h * spring + damping;
        // With neither stiffness nor damping, or without a step, there is nothing to solve and the
        // caller must add no row. Written so that NaN fails too.
        if (!(denominator > 0) || h <= 0)
            return false;
        // With spring 100, damping 10, step 0.01 and error 0.5 the denominator is 11, the target
        // about 4.55 and the compliance about 9.09.
        row.target = (spring * error + damping * velocity) / denominator;
        row.compliance = 1 / (h * denominator);
        return true;
    }

    void Drive(JointRow row, const JointDriveDescription& drive, float error, float velocity)
    {
        const bool position = Has(drive.type, JointDriveType::Position);
        const bool speed = Has(drive.type, JointDriveType::Velocity);
        if (!position && !speed)
            return;
        // A drive without the position bit loses its spring. One without the velocity bit keeps
        // its damping, but towards standing still.
        if (!Soft(row, position ? drive.spring : 0, drive.damping, position ? error : 0, speed ? velocity : 0))
            return;
        // Rows are bounded by impulse, so the force is multiplied by the step: a limit of 600 at
        // 1/60 allows 10 either way.
        const float limit = drive.forceLimit * m_TimeStep;
        row.low = -limit;
        row.high = limit;
        m_Rows.push_back(row);
    }

    void BuildRows();
    void BuildRevolute(const RevoluteJointDescription& description);
    void BuildDistance(const DistanceJointDescription& description);
    void BuildD6(const D6JointDescription& description);
    btVector3 AxisA(int index) const { return m_Pose.frameA.getBasis().getColumn(index); }

    // The share of a position error mended in one step. Mending all of it at once would ask for
    // much higher speeds.
    static constexpr float kErrorReduction = 0.2f;

    BulletJoint& m_Joint;
    BulletActor* m_Actor[2];
    btTransform m_ActorFrame[2];
    float m_TimeStep = 1.0f / 60;
    // The pose that the present rows were built from. getInfo2 and the velocity helpers take their
    // offsets from it, and CheckBreak reads it after the step.
    JointPose m_Pose;
    std::vector<JointRow> m_Rows;
};

void JointConstraint::BuildRows()
{
    m_Rows.clear();
    // Has to come before the builders, since they measure their errors and speeds against m_Pose.
    m_Pose = ComputePose();
    std::visit(
        [&](const auto& description) {
            using T = std::decay_t<decltype(description)>;
            if constexpr (std::is_same_v<T, RevoluteJointDescription>)
                BuildRevolute(description);
            else if constexpr (std::is_same_v<T, DistanceJointDescription>)
                BuildDistance(description);
            else
                BuildD6(description);
        },
        m_Joint.GetDescription());
    // Values set on a live joint reach it unchecked; a row that is not a number would spread through the island.
    std::erase_if(m_Rows, [](const JointRow& row) {
        // The bounds are tested for NaN only, because infinity is their normal value in a hard
        // row.
        return !std::isfinite(row.target) || !std::isfinite(row.compliance) || std::isnan(row.low) ||
               std::isnan(row.high) || !std::isfinite(row.linear.length2()) || !std::isfinite(row.angular.length2());
    });
}

void JointConstraint::BuildRevolute(const RevoluteJointDescription& description)
{
    // One row for each of A's axes holds the two anchors together.
    for (int axis = 0; axis < 3; ++axis)
        Lock(Along(AxisA(axis)), m_Pose.separation[axis], 0);
    const SwingTwist angles = Decompose(m_Pose.relative);
    // With both swings held at zero, the turn about x is the only freedom left.
    Lock(About(AxisA(1)), angles.swingY, 0);
    Lock(About(AxisA(2)), angles.swingZ, 0);
    const JointRow twist = About(AxisA(0));
    const RevoluteJointFlags flags = description.flags;
    // When low and high are equal and the angle sits on them, both rows are added, and together
    // they hold the angle like a lock.
    if ((flags & RevoluteJointFlags::LimitEnabled) != RevoluteJointFlags::None) {
        const JointLimit& low = description.limit.low;
        const JointLimit& high = description.limit.high;
        Limit(twist, angles.twist, low.value, false, low.restitution, low.hardness, 0, 0);
        Limit(twist, angles.twist, high.value, true, high.restitution, high.hardness, 0, 0);
    }
    if ((flags & RevoluteJointFlags::MotorEnabled) != RevoluteJointFlags::None) {
        JointRow motor = twist;
        const JointMotorDescription& drive = description.motor;
        // The speed of B relative to A about A's x axis, the same measure that GetVelocity
        // returns.
        motor.target = drive.velocityTarget;
        // At a step of 1/60 a maximum force of 60 allows an impulse of 1. With free spin, a target
        // of 5 gives the bounds 0 to 1 and a target of -5 gives -1 to 0.
        const float limit = drive.maxForce * m_TimeStep;
        // A free-spinning motor only pushes towards its speed, never brakes.
        motor.low = drive.freeSpin && drive.velocityTarget >= 0 ? 0 : -limit;
        motor.high = drive.freeSpin && drive.velocityTarget < 0 ? 0 : limit;
        m_Rows.push_back(motor);
    }
    if ((flags & RevoluteJointFlags::SpringEnabled) != RevoluteJointFlags::None) {
        JointRow spring = twist;
        float error = description.spring.targetValue - angles.twist;
        // The twist jumps from pi to -pi, so the error is brought to the short way round. Target 3
        // and twist -3 differ by 6, which becomes -0.283 and takes the spring across the seam.
        error = std::remainder(error, 2 * kPi);
        if (Soft(spring, description.spring.spring, description.spring.damper, error, 0))
            m_Rows.push_back(spring);
    }
}

void JointConstraint::BuildDistance(const DistanceJointDescription& description)
{
    const btVector3 between = m_Pose.frameB.getOrigin() - m_Pose.frameA.getOrigin();
    const float distance = between.length();
    // Anchors on the same spot give no direction to push along, so this solve gets no row.
    if (distance < 1e-6f)
        return;
    // Points from A to B, so a positive speed along the row means that the anchors move apart.
    const JointRow row = Along(between / distance);
    const DistanceJointFlags flags = description.flags;
    // With the spring on, the ends of the range pull instead of stopping.
    const bool springy = (flags & DistanceJointFlags::SpringEnabled) != DistanceJointFlags::None;
    // Limit picks its soft branch by a spring above zero. The tiny floor keeps a joint with only a
    // damper from turning into a hard stop.
    const float spring = springy ? std::max(description.spring.spring, 1e-9f) : 0;
    const float damper = springy ? description.spring.damper : 0;
    if ((flags & DistanceJointFlags::MaxDistanceEnabled) != DistanceJointFlags::None)
        Limit(row, distance, description.maxDistance, true, 0, 1, spring, damper);
    if ((flags & DistanceJointFlags::MinDistanceEnabled) != DistanceJointFlags::None)
        Limit(row, distance, description.minDistance, false, 0, 1, spring, damper);
}

void JointConstraint::BuildD6(const D6JointDescription& description)
{
    const JointMotion linear[3] = {description.xMotion, description.yMotion, description.zMotion};
    const JointDriveDescription* linearDrives[3] = {&description.xDrive, &description.yDrive, &description.zDrive};
    btVector3 limited(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        const float offset = m_Pose.separation[axis];
        if (linear[axis] == JointMotion::Locked) {
            Lock(Along(AxisA(axis)), offset, 0);
            continue;
        }
        // Limited axes share one limit on their combined offset, so they are gathered here and not
        // limited one by one.
        if (linear[axis] == JointMotion::Limited)
            limited[axis] = offset;
        // Free and limited axes are both driven; a locked axis has already been left behind above.
        Drive(Along(AxisA(axis)), *linearDrives[axis], description.drivePosition[axis] - offset,
              description.driveLinearVelocity[axis]);
    }
    if (limited.length2() > 0) {
        const float distance = limited.length();
        // With x and y limited, offsets 3 and 4 make a distance of 5. Against a limit of 4 the row
        // pushes back along (0.6, 0.8) in A's frame, turned here into world space.
        const JointRow row = Along(m_Pose.frameA.getBasis() * (limited / distance));
        const JointSoftLimit& limit = description.linearLimit;
        Limit(row, distance, limit.value, true, limit.restitution, 1, limit.spring, limit.damping);
    }

    const SwingTwist angles = Decompose(m_Pose.relative);
    const JointRow twist = About(AxisA(0));
    const JointRow swing1 = About(AxisA(1));
    const JointRow swing2 = About(AxisA(2));
    const bool allLocked = description.twistMotion == JointMotion::Locked &&
                           description.swing1Motion == JointMotion::Locked &&
                           description.swing2Motion == JointMotion::Locked;
    // With all three locked, the whole rotation is corrected as one vector. That avoids the split
    // into swing and twist, which breaks down near a swing of half a turn, and no angular drive
    // can apply.
    if (allLocked) {
        const btVector3 error = RotationVector(m_Pose.relative);
        for (int axis = 0; axis < 3; ++axis)
            Lock(About(AxisA(axis)), error[axis], 0);
        return;
    }
    if (description.twistMotion == JointMotion::Locked)
        Lock(twist, angles.twist, 0);
    else if (description.twistMotion == JointMotion::Limited) {
        const JointSoftLimit& low = description.twistLimit.low;
        const JointSoftLimit& high = description.twistLimit.high;
        Limit(twist, angles.twist, low.value, false, low.restitution, 1, low.spring, low.damping);
        Limit(twist, angles.twist, high.value, true, high.restitution, 1, high.spring, high.damping);
    }
    if (description.swing1Motion == JointMotion::Locked)
        Lock(swing1, angles.swingY, 0);
    if (description.swing2Motion == JointMotion::Locked)
        Lock(swing2, angles.swingZ, 0);
    const bool limited1 = description.swing1Motion == JointMotion::Limited;
    const bool limited2 = description.swing2Motion == JointMotion::Limited;
    // In radians. A swing limit this narrow is held as a lock, which also keeps the cone below
    // from dividing by a value close to zero.
    constexpr float kClosed = 1e-3f;
    const JointSoftLimit& limit1 = description.swing1Limit;
    const JointSoftLimit& limit2 = description.swing2Limit;
    if (limited1 && limited2 && limit1.value > kClosed && limit2.value > kClosed) {
        // An elliptic cone: the row pushes back along the swing's own direction.
        const float y = angles.swingY, z = angles.swingZ;
        const float swing = std::sqrt(y * y + z * z);
        if (swing > 1e-6f) {
            const float dy = y / swing, dz = z / swing;
            // The radius of the ellipse in the swing's direction. With limits 0.5 and 1 and a
            // swing of (0.3, 0.4), the direction is (0.6, 0.8) and the reach 1 / sqrt(1.44 +
            // 0.64), about 0.69, so a swing of 0.5 is still inside.
            const float reach =
                1 / std::sqrt(dy * dy / (limit1.value * limit1.value) + dz * dz / (limit2.value * limit2.value));
            const JointRow cone = About(m_Pose.frameA.getBasis() * btVector3(0, dy, dz));
            // The two limits may differ in bounce and spring but the cone has one row, so the
            // settings come from the axis that the swing leans towards more.
            const bool alongFirst = std::abs(dy) >= std::abs(dz);
            const JointSoftLimit& soft = alongFirst ? limit1 : limit2;
            Limit(cone, swing, reach, true, soft.restitution, 1, soft.spring, soft.damping);
        }
    } else {
        // Without a proper cone each limited swing is handled by itself; a swing that is free or
        // locked is skipped in the loop.
        const std::pair<bool, std::pair<const JointSoftLimit*, std::pair<JointRow, float>>> swings[] = {
            {limited1, {&limit1, {swing1, angles.swingY}}},
            {limited2, {&limit2, {swing2, angles.swingZ}}},
        };
        for (const auto& [isLimited, rest] : swings) {
            if (!isLimited)
                continue;
            const auto& [limit, rowAndAngle] = rest;
            const auto& [row, angle] = rowAndAngle;
            if (limit->value <= kClosed) {
                Lock(row, angle, 0);
                continue;
            }
            // A swing limit is symmetric about zero. As it is wider than kClosed here, at most one
            // of the two calls adds a row.
            Limit(row, angle, -limit->value, false, limit->restitution, 1, limit->spring, limit->damping);
            Limit(row, angle, limit->value, true, limit->restitution, 1, limit->spring, limit->damping);
        }
    }

    // Drives turn B's frame towards the drive orientation, in A's frame.
    const btVector3 error = RotationVector(ToBullet(description.driveOrientation) * m_Pose.relative.inverse());
    const btVector3 velocity = ToBullet(description.driveAngularVelocity);
    const bool slerp = (description.flags & D6JointFlags::SlerpDrive) != D6JointFlags::None;
    const JointMotion motions[3] = {description.twistMotion, description.swing1Motion, description.swing2Motion};
    for (int axis = 0; axis < 3; ++axis) {
        if (motions[axis] == JointMotion::Locked)
            continue;
        // A slerp drive uses one stiffness for all three axes; otherwise both swings share one
        // drive and the twist has its own.
        const JointDriveDescription& drive = slerp       ? description.slerpDrive
                                             : axis == 0 ? description.twistDrive
                                                         : description.swingDrive;
        Drive(About(AxisA(axis)), drive, error[axis], velocity[axis]);
    }
}

namespace {

// The world side is Bullet's shared fixed body, since a typed constraint needs two bodies.
btRigidBody& BodyOf(PhysicsActor* actor)
{
    return actor ? static_cast<BulletActor*>(actor)->GetBody() : btTypedConstraint::getFixedBody();
}

// Returns a reference into the variant, so it is good only while the description lives and keeps
// its kind.
const PhysicsJointDescription& CommonOf(const BulletJoint::Description& description)
{
    return std::visit([](const auto& d) -> const PhysicsJointDescription& { return d; }, description);
}

bool IsUnit(const Vector3f& v)
{
    // The squared length is compared, so lengths from about 0.95 to 1.05 pass; FrameOf normalises
    // the rest.
    return SqrMagnitude(v) >= 0.9f && SqrMagnitude(v) <= 1.1f;
}

bool InUnitRange(float value)
{
    return value >= 0 && value <= 1;
}

// The checks shared by all kinds. The first failure is reported through the scene's guard and ends
// the test.
bool IsValidCommon(const BulletScene& scene, const PhysicsJointDescription& d)
{
    const Guard& guard = scene.GetGuard();
    // Also catches two null actors, which would join the world to itself.
    if (d.actor[0] == d.actor[1]) {
        guard.Refuse("a joint needs two different actors, or one and the world");
        return false;
    }
    for (int side = 0; side < 2; ++side) {
        const PhysicsActor* actor = d.actor[side];
        if (actor && (&actor->GetScene() != &scene || !actor->IsDynamic())) {
            guard.Refuse("a joint's actor must be a body of the joint's scene");
            return false;
        }
        if (!guard.Finite(d.localAnchor[side], "a joint's anchor") ||
            !guard.Finite(d.localAxis[side], "a joint's axis") ||
            !guard.Finite(d.localNormal[side], "a joint's normal"))
            return false;
        if (!IsUnit(d.localAxis[side]) || !IsUnit(d.localNormal[side])) {
            guard.Refuse("a joint's axes must have unit length");
            return false;
        }
        // For unit vectors 0.1 is about 6 degrees off square, and FrameOf removes what is let
        // through.
        if (std::abs(Dot(d.localAxis[side], d.localNormal[side])) > 0.1f) {
            guard.Refuse("a joint's axis and normal must be perpendicular");
            return false;
        }
    }
    // Written as a negated comparison so that NaN is refused as well; infinity passes.
    if (!(d.maxForce > 0) || !(d.maxTorque > 0)) {
        guard.Refuse("a joint's break force and torque must be above 0");
        return false;
    }
    return true;
}

bool IsValidKind(const Guard& guard, const RevoluteJointDescription& d)
{
    for (const JointLimit* limit : {&d.limit.low, &d.limit.high}) {
        if (!InUnitRange(limit->restitution) || !InUnitRange(limit->hardness)) {
            guard.Refuse("a hinge limit's bounce and hardness lie in [0, 1]");
            return false;
        }
        if (!guard.Finite(limit->value, "a hinge limit"))
            return false;
    }
    if (!(d.motor.maxForce >= 0) || !(d.spring.spring >= 0) || !(d.spring.damper >= 0)) {
        guard.Refuse("a hinge's motor force, spring and damper must not be negative");
        return false;
    }
    if (!guard.Finite(d.motor.velocityTarget, "a motor's speed") ||
        !guard.Finite(d.spring.targetValue, "a spring's target"))
        return false;
    if (!(d.projectionDistance >= 0) || !(d.projectionAngle >= 0.02f)) {
        guard.Refuse("a projection distance must not be negative, nor its angle below 0.02");
        return false;
    }
    return true;
}

bool IsValidKind(const Guard& guard, const DistanceJointDescription& d)
{
    // An infinite maximum passes, and Limit then never finds the distance beyond it.
    if (!(d.minDistance >= 0) || !(d.maxDistance >= 0) || !(d.spring.spring >= 0) || !(d.spring.damper >= 0)) {
        guard.Refuse("a distance joint's distances, spring and damper must not be negative");
        return false;
    }
    return true;
}

bool IsValidKind(const Guard& guard, const D6JointDescription& d)
{
    for (const JointSoftLimit* swing : {&d.swing1Limit, &d.swing2Limit}) {
        if (!guard.Finite(swing->value, "a swing limit"))
            return false;
    }
    // A swing limit's range matters only while that swing is limited; for other motions the value
    // just has to be finite.
    auto outside = [](const JointSoftLimit& limit, JointMotion motion) {
        return motion == JointMotion::Limited && !(limit.value >= 0 && limit.value <= kPi);
    };
    if (outside(d.swing1Limit, d.swing1Motion) || outside(d.swing2Limit, d.swing2Motion)) {
        guard.Refuse("a swing limit lies in [0, pi]");
        return false;
    }
    // Unlike the swing limits, these are checked whatever the twist motion is. The range matches
    // what Decompose can return.
    if (!(d.twistLimit.low.value >= -kPi) || !(d.twistLimit.high.value <= kPi) ||
        !(d.twistLimit.high.value >= d.twistLimit.low.value)) {
        guard.Refuse("a twist limit lies in [-pi, pi], its low end below its high end");
        return false;
    }
    auto wide = [](const JointSoftLimit& limit, JointMotion motion) {
        return motion == JointMotion::Limited && limit.value > kPi / 2;
    };
    if ((wide(d.swing1Limit, d.swing1Motion) && d.swing2Motion == JointMotion::Free) ||
        (wide(d.swing2Limit, d.swing2Motion) && d.swing1Motion == JointMotion::Free)) {
        guard.Refuse("a swing limit above pi/2 needs the other swing limited or locked");
        return false;
    }
    // BuildD6 skips the drives of locked axes, so a slerp drive would lose part of its turn.
    if ((d.flags & D6JointFlags::SlerpDrive) != D6JointFlags::None &&
        (d.twistMotion == JointMotion::Locked || d.swing1Motion == JointMotion::Locked ||
         d.swing2Motion == JointMotion::Locked)) {
        guard.Refuse("a slerp drive needs every angular motion free or limited");
        return false;
    }
    if (!(d.projectionDistance >= 0) || !(d.projectionAngle >= 0.02f)) {
        guard.Refuse("a projection distance must not be negative, nor its angle below 0.02");
        return false;
    }
    if (!guard.Finite(d.drivePosition, "a drive position") ||
        !guard.Finite(d.driveLinearVelocity, "a drive velocity") ||
        !guard.Finite(d.driveAngularVelocity, "a drive velocity"))
        return false;
    return true;
}

} // namespace

// Bind makes none of these checks, so a description should pass here first: a zero axis, for
// instance, cannot be normalised in FrameOf.
bool BulletJoint::IsValid(const BulletScene& scene, const Description& description)
{
    if (!IsValidCommon(scene, CommonOf(description)))
        return false;
    return std::visit([&](const auto& d) { return IsValidKind(scene.GetGuard(), d); }, description);
}

BulletJoint::BulletJoint(BulletScene& scene, const Description& description) : m_Scene(scene)
{
    Bind(description);
}

BulletJoint::~BulletJoint()
{
    // The world keeps a plain pointer to the constraint, so it must be taken out before the memory
    // is freed.
    RemoveFromWorld();
}

const PhysicsJointDescription& BulletJoint::Common() const
{
    return CommonOf(m_Description);
}

bool BulletJoint::Uses(const PhysicsActor& actor) const
{
    const PhysicsJointDescription& common = Common();
    return common.actor[0] == &actor || common.actor[1] == &actor;
}

// Puts the joint on a new description, whatever state it was in. A broken or unbound joint
// simulates again afterwards.
void BulletJoint::Bind(const Description& description)
{
    RemoveFromWorld();
    // Stored before the constraint is made, because Common refers into it and the constraint goes
    // on reading it at each solve.
    m_Description = description;
    const PhysicsJointDescription& common = Common();
    m_Constraint = std::make_unique<JointConstraint>(*this, BodyOf(common.actor[0]), BodyOf(common.actor[1]), common);
    // Bullet writes the applied forces into this member of the joint, where CheckBreak finds them.
    m_Constraint->setJointFeedback(&m_Feedback);
    m_Constraint->enableFeedback(true);
    // Bodies hung far from their centre of mass couple the rows strongly; they need more sweeps than contacts do.
    m_Constraint->setOverrideNumSolverIterations(static_cast<int>(kSolverIterations));
    m_State = JointState::Simulating;
    AddToWorld();
}

void BulletJoint::AddToWorld()
{
    btDiscreteDynamicsWorld* world = m_Scene.GetWorld();
    if (!world || !m_Constraint)
        return;
    const bool collide = (Common().jointFlags & JointFlags::CollisionEnabled) != JointFlags::None;
    // Bullet's second argument switches collisions between the two bodies off, hence the negation.
    world->addConstraint(m_Constraint.get(), !collide);
    // Sleeping bodies are not solved, so a new joint would have no effect on them until something
    // else woke them.
    for (PhysicsActor* actor : Common().actor)
        if (actor)
            actor->WakeUp(0.4f);
}

// Destroys the constraint as well as removing it, so a null m_Constraint means that the joint is
// not in the world. A second call changes nothing.
void BulletJoint::RemoveFromWorld()
{
    btDiscreteDynamicsWorld* world = m_Scene.GetWorld();
    if (world && m_Constraint)
        world->removeConstraint(m_Constraint.get());
    m_Constraint.reset();
}

void BulletJoint::Unbind()
{
    RemoveFromWorld();
    std::visit(
        [](auto& d) {
            // Cleared so that Uses and WakeActors no longer reach actors that may go away; the
            // other settings stay.
            d.actor[0] = nullptr;
            d.actor[1] = nullptr;
        },
        m_Description);
    m_State = JointState::Unbound;
}

void BulletJoint::WakeActors() const
{
    for (PhysicsActor* actor : Common().actor)
        if (actor)
            actor->WakeUp(0.4f);
}

// Only CheckBreak reads these two values, so neither the constraint nor the sleeping state has to
// change.
void BulletJoint::SetBreakable(float maxForce, float maxTorque)
{
    std::visit(
        [&](auto& d) {
            d.maxForce = maxForce;
            d.maxTorque = maxTorque;
        },
        m_Description);
}

// The present twist in radians, from -pi to pi, so it jumps when a hinge passes half a turn. Reads
// 0 for other kinds and when there is no constraint.
float BulletJoint::GetAngle() const
{
    if (!m_Constraint || GetKind() != JointKind::Revolute)
        return 0;
    return Decompose(m_Constraint->ComputePose().relative).twist;
}

float BulletJoint::GetVelocity() const
{
    if (!m_Constraint || GetKind() != JointKind::Revolute)
        return 0;
    // Measured about A's x axis as B relative to A, so its sign agrees with the motor's target.
    const btVector3 axis = m_Constraint->ComputePose().frameA.getBasis().getColumn(0);
    return axis.dot(m_Constraint->getRigidBodyB().getAngularVelocity() -
                    m_Constraint->getRigidBodyA().getAngularVelocity());
}

RevoluteJointFlags BulletJoint::GetRevoluteFlags() const
{
    const auto* revolute = std::get_if<RevoluteJointDescription>(&m_Description);
    return revolute ? revolute->flags : RevoluteJointFlags::None;
}

// Like the other setters here, it edits the stored description, which the next solve reads. The
// actors are woken because a sleeping pair would not notice the change.
void BulletJoint::SetRevoluteFlags(RevoluteJointFlags flags)
{
    if (auto* revolute = Own<RevoluteJointDescription>())
        revolute->flags = flags;
    WakeActors();
}

void BulletJoint::SetMotor(const JointMotorDescription& motor)
{
    if (auto* revolute = Own<RevoluteJointDescription>())
        revolute->motor = motor;
    WakeActors();
}

void BulletJoint::SetSpring(const JointSpringDescription& spring)
{
    if (auto* revolute = Own<RevoluteJointDescription>())
        revolute->spring = spring;
    WakeActors();
}

void BulletJoint::SetLimits(const JointLimitPair& limits)
{
    if (auto* revolute = Own<RevoluteJointDescription>())
        revolute->limit = limits;
    WakeActors();
}

void BulletJoint::SetDrivePosition(const Vector3f& position)
{
    if (auto* d6 = Own<D6JointDescription>())
        d6->drivePosition = position;
    WakeActors();
}

// BuildD6 turns this into an error against the present rotation, so a new target is approached by
// the drives and not jumped to.
void BulletJoint::SetDriveOrientation(const Quaternionf& orientation)
{
    if (auto* d6 = Own<D6JointDescription>())
        d6->driveOrientation = orientation;
    WakeActors();
}

void BulletJoint::SetDriveLinearVelocity(const Vector3f& velocity)
{
    if (auto* d6 = Own<D6JointDescription>())
        d6->driveLinearVelocity = velocity;
    WakeActors();
}

void BulletJoint::SetDriveAngularVelocity(const Vector3f& velocity)
{
    if (auto* d6 = Own<D6JointDescription>())
        d6->driveAngularVelocity = velocity;
    WakeActors();
}

void BulletJoint::PrepareStep(float timeStep)
{
    // Cleared even without a constraint, so that CheckBreak cannot take forces of an earlier step
    // for those of this one.
    m_Feedback = btJointFeedback();
    if (!m_Constraint)
        return;
    m_Constraint->SetTimeStep(timeStep);
    // Sweeps that its bodies ask for beyond the joint's own reach the joint too.
    uint32_t iterations = kSolverIterations;
    // The largest demand wins, so a joint between two actors follows the more exacting one.
    for (PhysicsActor* actor : Common().actor)
        if (actor)
            iterations = std::max(iterations, actor->GetSolverIterationCount());
    m_Constraint->setOverrideNumSolverIterations(static_cast<int>(iterations));
}

// To be called after the step that PrepareStep set up, with the same step length. Writes impulse
// only when it returns true.
bool BulletJoint::CheckBreak(float timeStep, float& impulse)
{
    if (m_State != JointState::Simulating || !m_Constraint || timeStep <= 0)
        return false;
    const PhysicsJointDescription& common = Common();
    // The torque of the joint itself: what the body felt, less the moment of the joint's force about its centre.
    const bool onA = common.actor[0] && static_cast<BulletActor*>(common.actor[0])->IsSimulatedBody();
    const JointPose& pose = m_Constraint->GetLastPose();
    const btVector3 force = onA ? m_Feedback.m_appliedForceBodyA : m_Feedback.m_appliedForceBodyB;
    // With offset (0, 2, 0) and force (3, 0, 0) the force alone turns the body by (0, 0, -6). If
    // the body felt (0, 0, -5), the joint's own torque is (0, 0, 1).
    const btVector3 torque = onA ? m_Feedback.m_appliedTorqueBodyA - pose.offsetA.cross(force)
                                 : m_Feedback.m_appliedTorqueBodyB - pose.offsetB.cross(force);
    const float forceSize = force.length();
    const float torqueSize = torque.length();
    // A limit at or above kUnbreakable switches its test off, however large the force gets.
    const bool byForce = common.maxForce < kUnbreakable && forceSize > common.maxForce;
    const bool byTorque = common.maxTorque < kUnbreakable && torqueSize > common.maxTorque;
    if (!byForce && !byTorque)
        return false;
    // Force comes first when both limits are passed. A force of 1200 at a step of 1/60 is reported
    // as 20.
    impulse = (byForce ? forceSize : torqueSize) * timeStep;
    // This frees the constraint, and pose refers into it, so nothing may read pose from here on.
    RemoveFromWorld();
    m_State = JointState::Broken;
    return true;
}

// Puts a joint back together by moving a body when the solver has left it further apart than its
// tolerances allow. A distance joint has no projection mode here and returns early.
void BulletJoint::Project()
{
    if (m_State != JointState::Simulating || !m_Constraint)
        return;
    JointProjectionMode mode = JointProjectionMode::None;
    float distance = 0, angle = 0;
    bool linear[3] = {false, false, false};
    bool lockRotation = false, lockSwing = false;
    if (const auto* revolute = std::get_if<RevoluteJointDescription>(&m_Description)) {
        mode = revolute->projectionMode;
        distance = revolute->projectionDistance;
        angle = revolute->projectionAngle;
        linear[0] = linear[1] = linear[2] = true;
        lockSwing = true;
    } else if (const auto* d6 = std::get_if<D6JointDescription>(&m_Description)) {
        mode = d6->projectionMode;
        distance = d6->projectionDistance;
        angle = d6->projectionAngle;
        linear[0] = d6->xMotion == JointMotion::Locked;
        linear[1] = d6->yMotion == JointMotion::Locked;
        linear[2] = d6->zMotion == JointMotion::Locked;
        // Rotation is projected only when all three angular motions are locked; a partly locked
        // joint is left to the solver.
        lockRotation = d6->twistMotion == JointMotion::Locked && d6->swing1Motion == JointMotion::Locked &&
                       d6->swing2Motion == JointMotion::Locked;
    }
    if (mode != JointProjectionMode::PointMinimumDistance)
        return;
    const PhysicsJointDescription& common = Common();
    auto movable = [](PhysicsActor* actor) { return actor && static_cast<BulletActor*>(actor)->IsSimulatedBody(); };
    // The first body is put back against the second, as a limb against the body it hangs from; against one that
    // cannot move, the second follows the first.
    const bool moveB = !movable(common.actor[0]);
    if (moveB && !movable(common.actor[1]))
        return;
    BulletActor& moved = *static_cast<BulletActor*>(common.actor[moveB ? 1 : 0]);
    // Taken afresh, since the pose stored by the last solve is from before the bodies moved.
    const JointPose pose = m_Constraint->ComputePose();

    btVector3 error(0, 0, 0);
    // Drift along free or limited axes is allowed, so it stays out of the error.
    for (int axis = 0; axis < 3; ++axis)
        if (linear[axis])
            error[axis] = pose.separation[axis];
    btQuaternion wanted = pose.frameB.getRotation();
    float turned = 0;
    if (lockRotation || lockSwing) {
        // A hinge keeps its present twist and loses only its swing; a fully locked joint goes back
        // to no relative turn at all.
        const btQuaternion relativeGoal =
            lockRotation ? btQuaternion::getIdentity() : Decompose(pose.relative).twistRotation;
        wanted = pose.frameA.getRotation() * relativeGoal;
        turned = RotationVector(pose.frameB.getRotation() * wanted.inverse()).length();
    }
    const btVector3 worldError = pose.frameA.getBasis() * error;
    // The tolerances decide only whether to act; once passed, the whole error is removed and not
    // just the excess.
    const bool shift = worldError.length() > distance;
    const bool turn = turned > angle;
    if (!shift && !turn)
        return;

    PhysicsPose actorPose = moved.GetGlobalPose();
    btTransform world = ToBullet(actorPose);
    if (turn) {
        // Turn the moved body about its own anchor so that the frames agree.
        const btQuaternion current = moveB ? pose.frameB.getRotation() : pose.frameA.getRotation();
        // When A is moved, its goal is the rotation from which the wanted relative turn leads
        // exactly to B's present one: B * wanted inverse * A.
        const btQuaternion goal =
            moveB ? wanted : pose.frameB.getRotation() * (wanted.inverse() * pose.frameA.getRotation());
        const btQuaternion delta = goal * current.inverse();
        const btVector3 pivot = moveB ? pose.frameB.getOrigin() : pose.frameA.getOrigin();
        // Turning about the anchor leaves the anchor where it is, so the shift worked out above
        // still fits afterwards.
        world.setOrigin(pivot + quatRotate(delta, world.getOrigin() - pivot));
        world.setRotation((delta * world.getRotation()).normalized());
    }
    // The error points from A to B, so B moves against it and A along it.
    if (shift)
        world.setOrigin(world.getOrigin() + (moveB ? -worldError : worldError));
    moved.SetGlobalPose(FromBullet(world));
}

} // namespace Vorna

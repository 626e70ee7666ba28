/*
 * Builds small jointed scenes, steps them and checks the angles, positions and break reports that
 * come out, as well as which descriptions are refused. Most tests fill a description, often
 * through a helper that places both joint frames at the same world point, create the joint and
 * then step. The fixture receives the scene's break reports and keeps them in `breaks`. Tests that
 * compare whole runs build a new scene for each run and must attach the reports and add its bodies
 * again. Several switch gravity off so that only the joint, or a push given by the test, moves the
 * body.
 */
#include "Tests/Platform/PhysicsKit/KitFixture.h"

#include <cmath>
#include <numbers>

namespace Vorna {
namespace {

// Radians in one degree; limits, angles and angular speeds here are all in radians, so 30 *
// kDegree is about 0.524.
constexpr float kDegree = std::numbers::pi_v<float> / 180;
constexpr PhysicsShapeDescription kSmallBox{.kind = ShapeKind::Box, .halfExtents = {0.1f, 0.1f, 0.1f}};

class JointTests : public KitFixture {
protected:
    bool OnJointBreak(float impulse, PhysicsJoint& joint) override
    {
        // The pointer is kept for comparison only: the joint is gone from the scene once the step
        // that broke it is over.
        breaks.push_back({impulse, &joint});
        // Answering true goes with the release of the broken joint, which the torque test confirms
        // through the joint count.
        return true;
    }

    /// The description of a joint at `anchor` (world) between `body` and the world, turning about `axis`.
    template <class T>
    static T ToWorld(PhysicsActor& body, const Vector3f& anchor, const Vector3f& axis, const Vector3f& normal)
    {
        T description;
        // A null actor stands for the world, so frame 0 is written in world coordinates as it is.
        description.actor[0] = nullptr;
        description.actor[1] = &body;
        const PhysicsPose pose = body.GetGlobalPose();
        // The conjugate of a unit quaternion is its inverse; it turns world directions into the
        // body's own space.
        const Quaternionf inverse = Conjugate(pose.rotation);
        description.localAnchor[0] = anchor;
        description.localAxis[0] = axis;
        description.localNormal[0] = normal;
        // The same world point seen from the body. For a rod centred at (0.5, 0, 0) with its
        // anchor at the origin this gives (-0.5, 0, 0), the rod's left end. Both frames therefore
        // coincide at creation, and the joint starts at angle 0 with no error to correct.
        description.localAnchor[1] = RotateVectorByQuat(inverse, anchor - pose.position);
        description.localAxis[1] = RotateVectorByQuat(inverse, axis);
        description.localNormal[1] = RotateVectorByQuat(inverse, normal);
        return description;
    }

    struct Break {
        float impulse;
        PhysicsJoint* joint;
    };
    std::vector<Break> breaks;
};

TEST_F(JointTests, AHingeKeepsItsAnchorAndStaysWithinItsLimits)
{
    // A rod held level, falling about the world's z axis through its end at the origin.
    PhysicsActor& bob = AddBody({0.5f, 0, 0}, {.kind = ShapeKind::Box, .halfExtents = {0.5f, 0.05f, 0.05f}});
    // The rod points along +X and turns about +Z, so falling makes the angle negative and it is
    // the low limit that stops it.
    auto hinge = ToWorld<RevoluteJointDescription>(bob, Vector3f::kZero, {0, 0, 1}, {1, 0, 0});
    hinge.flags = RevoluteJointFlags::LimitEnabled;
    hinge.limit.low.value = -30 * kDegree;
    hinge.limit.high.value = 30 * kDegree;
    PhysicsJoint* joint = m_Scene->CreateJoint(hinge);
    ASSERT_NE(joint, nullptr);
    float lowest = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        lowest = std::min(lowest, joint->GetAngle());
        // The rod's centre is half a metre from the hinge, so this distance stays constant for as
        // long as the anchor holds, whatever the angle.
        EXPECT_NEAR(Magnitude(bob.GetGlobalPose().position), 0.5f, 0.02f);
        EXPECT_NEAR(bob.GetGlobalPose().position.z, 0, 0.01f);
    }
    EXPECT_NEAR(lowest, -30 * kDegree, 4 * kDegree);
    EXPECT_EQ(joint->GetState(), JointState::Simulating);
    EXPECT_TRUE(errors.empty());
}

TEST_F(JointTests, AHingeLimitOfAnyHardnessComesToRestAtItsEnd)
{
    // Loaded hinges and the limits that scripts build carry hardness 0: their limit must still hold the rod.
    for (const float hardness : {0.0f, 0.5f, 1.0f}) {
        PhysicsActor& rod = AddBody({0.5f, 0, 0}, {.kind = ShapeKind::Box, .halfExtents = {0.5f, 0.05f, 0.05f}});
        // Spins the rod downwards, so it strikes the low limit hard rather than just sinking onto
        // it.
        rod.SetAngularVelocity({0, 0, -8});
        auto hinge = ToWorld<RevoluteJointDescription>(rod, Vector3f::kZero, {0, 0, 1}, {1, 0, 0});
        hinge.flags = RevoluteJointFlags::LimitEnabled;
        hinge.limit.low = {.value = -30 * kDegree, .hardness = hardness};
        hinge.limit.high = {.value = 30 * kDegree, .hardness = hardness};
        PhysicsJoint* joint = m_Scene->CreateJoint(hinge);
        ASSERT_NE(joint, nullptr);
        Step(150);
        EXPECT_NEAR(joint->GetAngle(), -30 * kDegree, 1 * kDegree) << hardness;
        // Every hardness starts with a fresh rod and hinge at angle 0, so the old pair has to
        // leave the scene first.
        m_Scene->ReleaseJoint(*joint);
        m_Scene->ReleaseActor(rod);
    }
}

TEST_F(JointTests, AJointsExtraSweepsLeaveTheContactsOfOtherBodiesAlone)
{
    // A stack settles alike with and without a hinge elsewhere in the scene, which is solved in the same batch.
    std::vector<Vector3f> settled[2];
    for (int withJoint = 0; withJoint < 2; ++withJoint) {
        // Replaces the fixture's scene, so the reports and the floor must be set up again before
        // any body is added.
        m_Scene = m_Kit->CreateScene(true);
        m_Scene->SetReports(this);
        AddStaticBox({0, -0.5f, 0}, {20, 0.5f, 20});
        std::vector<PhysicsActor*> boxes;
        // The boxes are 0.2 m high and 0.21 m apart, so they start with 1 cm gaps, and each is
        // shifted 1 cm sideways. The stack has to settle through its contacts, which makes it
        // sensitive to extra sweeps.
        for (int i = 0; i < 6; ++i)
            boxes.push_back(&AddBody({0.01f * i, 0.1f + 0.21f * i, 0}, kSmallBox));
        if (withJoint) {
            // Added after the stack and 10 m away: the boxes are created in the same order in both
            // runs and never touch this body.
            PhysicsActor& bob = AddBody({10, 5, 0}, kSmallBox);
            auto hinge = ToWorld<RevoluteJointDescription>(bob, {10, 6, 0}, {0, 0, 1}, {1, 0, 0});
            ASSERT_NE(m_Scene->CreateJoint(hinge), nullptr);
        }
        Step(60);
        for (PhysicsActor* box : boxes)
            settled[withJoint].push_back(box->GetGlobalPose().position);
    }
    // Exact equality on purpose. A single additional sweep over the stack's contacts could change
    // the last bits of a position, which a tolerance would hide.
    for (size_t i = 0; i < settled[0].size(); ++i)
        EXPECT_EQ(settled[0][i], settled[1][i]) << i;
}

TEST_F(JointTests, BodiesAskingForMoreSolverIterationsHoldTheirChainTighter)
{
    // Light links above a heavy weight stretch under it; bodies that ask for more sweeps than joints take at least
    // get them for their joints too.
    float stretch[2] = {};
    const uint32_t counts[2] = {20, 120};
    for (int run = 0; run < 2; ++run) {
        m_Scene = m_Kit->CreateScene(true);
        m_Scene->SetReports(this);
        PhysicsActor* above = nullptr;
        std::vector<PhysicsActor*> links;
        for (int i = 0; i < 8; ++i) {
            PhysicsActor& link = AddBody({0, -0.5f * static_cast<float>(i + 1), 0}, kSmallBox);
            // The weight at the bottom is 200 times as heavy as a link. An iterative solver
            // converges slowly on such a ratio, so the stretch shows how many sweeps were made.
            link.SetMass(i == 7 ? 20.0f : 0.1f);
            link.SetSolverIterationCount(counts[run]);
            D6JointDescription joint;
            joint.actor[0] = &link;
            // Null for the first link, which makes its anchor at y = -0.25 a world point. That is
            // just where the link's own upper anchor lies, -0.5 + 0.25, so the chain starts
            // without stretch.
            joint.actor[1] = above;
            joint.localAnchor[0] = {0, 0.25f, 0};
            joint.localAnchor[1] = {0, -0.25f, 0};
            joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
            ASSERT_NE(m_Scene->CreateJoint(joint), nullptr);
            links.push_back(&link);
            above = &link;
        }
        Step(30);
        // The eighth link starts at y = -4, so whatever lies below that is stretch added up over
        // the whole chain.
        stretch[run] = -links.back()->GetGlobalPose().position.y - 4;
    }
    EXPECT_GT(stretch[0], 0.01f);
    // Compares the two runs with each other rather than with a fixed length: 120 iterations must
    // remove at least a fifth of the stretch that 20 leave.
    EXPECT_LT(stretch[1], stretch[0] * 0.8f);
}

TEST_F(JointTests, AHingeMotorReachesItsSpeedAndASpringItsAngle)
{
    m_Scene->SetGravity(Vector3f::kZero);
    PhysicsActor& wheel = AddBody({0, 0, 0}, kSmallBox);
    auto hinge = ToWorld<RevoluteJointDescription>(wheel, Vector3f::kZero, {0, 1, 0}, {1, 0, 0});
    hinge.flags = RevoluteJointFlags::MotorEnabled;
    // A quarter turn per second, about 1.57 rad/s.
    hinge.motor = {.velocityTarget = 90 * kDegree, .maxForce = 100};
    PhysicsJoint* joint = m_Scene->CreateJoint(hinge);
    ASSERT_NE(joint, nullptr);
    Step(20);
    EXPECT_NEAR(joint->GetVelocity(), 90 * kDegree, 0.01f);

    // Only the spring flag is passed. The motor must stop driving, or the wheel could not come to
    // rest at the spring's angle as the last check demands.
    joint->SetRevoluteFlags(RevoluteJointFlags::SpringEnabled);
    joint->SetSpring({.spring = 5, .damper = 0.5f, .targetValue = 10 * kDegree});
    // The spring swings the wheel about its target, and the damper needs many steps to take out
    // the speed the motor left.
    Step(500);
    EXPECT_NEAR(joint->GetAngle(), 10 * kDegree, 1 * kDegree);
    EXPECT_NEAR(joint->GetVelocity(), 0, 0.05f);
}

TEST_F(JointTests, ADistanceJointHoldsItsRange)
{
    PhysicsActor& bob = AddBody({0, -1, 0}, kSmallBox);
    auto rope = ToWorld<DistanceJointDescription>(bob, Vector3f::kZero, {0, 0, 1}, {1, 0, 0});
    // The helper put this anchor at the world's origin, 1 m above the bob. Moving it to the bob's
    // centre makes the joint measure the distance from the origin to the body, which starts at 1
    // and may grow to 2.
    rope.localAnchor[1] = Vector3f::kZero;
    rope.maxDistance = 2;
    rope.flags = DistanceJointFlags::MaxDistanceEnabled;
    ASSERT_NE(m_Scene->CreateJoint(rope), nullptr);
    Step(150);
    EXPECT_NEAR(bob.GetGlobalPose().position.y, -2, 0.05f);
}

TEST_F(JointTests, ASwingLimitWiderThanARightAngleHolds)
{
    // Hanging straight down from the world, kicked sideways: it swings past 90 degrees, up to its 120-degree cone.
    m_Scene->SetGravity(Vector3f::kZero);
    // Its upper end is at the origin, where the socket sits, and the twist axis below runs down
    // its length. A turn about z is therefore pure swing.
    PhysicsActor& limb = AddBody({0, -0.5f, 0}, {.kind = ShapeKind::Box, .halfExtents = {0.05f, 0.5f, 0.05f}});
    auto socket = ToWorld<D6JointDescription>(limb, Vector3f::kZero, {0, -1, 0}, {1, 0, 0});
    socket.xMotion = socket.yMotion = socket.zMotion = JointMotion::Locked;
    // Both swings are limited, not just one: 120 degrees is more than a right angle, and such a
    // limit beside a free swing is refused, as the last test shows.
    socket.twistMotion = socket.swing1Motion = socket.swing2Motion = JointMotion::Limited;
    socket.swing1Limit.value = socket.swing2Limit.value = 120 * kDegree;
    socket.twistLimit.low.value = -10 * kDegree;
    socket.twistLimit.high.value = 10 * kDegree;
    ASSERT_NE(m_Scene->CreateJoint(socket), nullptr);
    limb.SetAngularVelocity({0, 0, 4});
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        Step();
        const Vector3f down = RotateVectorByQuat(limb.GetGlobalPose().rotation, {0, -1, 0});
        // At rest `down` is (0, -1, 0), so -down.y is the cosine of the angle swung: 1 at rest, 0
        // at 90 degrees, -0.5 at 120. The clamp is needed because rounding can carry the value
        // just past 1, where acos gives NaN.
        widest = std::max(widest, std::acos(std::clamp(-down.y, -1.0f, 1.0f)));
    }
    // Passing 100 degrees proves that the limit does not cut in at a right angle; the upper bound
    // allows 5 degrees of overshoot.
    EXPECT_GT(widest, 100 * kDegree);
    EXPECT_LT(widest, 125 * kDegree);
    EXPECT_TRUE(errors.empty());
}

TEST_F(JointTests, ASlerpDriveTurnsTheBodyToItsTarget)
{
    m_Scene->SetGravity(Vector3f::kZero);
    PhysicsActor& body = AddBody({0, 0, 0}, kSmallBox);
    auto drive = ToWorld<D6JointDescription>(body, Vector3f::kZero, {1, 0, 0}, {0, 1, 0});
    drive.xMotion = drive.yMotion = drive.zMotion = JointMotion::Locked;
    // The angular motions keep their defaults, as a slerp drive together with a locked axis is
    // refused.
    drive.flags = D6JointFlags::SlerpDrive;
    drive.slerpDrive = {.type = JointDriveType::Position, .spring = 20, .damping = 2};
    const Quaternionf target = AxisAngleToQuaternion({0, 1, 0}, 60 * kDegree);
    // The joint's axis and normal are world x and y and the body starts unturned, so the target in
    // the joint's frame is also the body's final world rotation.
    drive.driveOrientation = target;
    ASSERT_NE(m_Scene->CreateJoint(drive), nullptr);
    Step(400);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.999 allows about 5 degrees.
    EXPECT_GT(std::abs(Dot(body.GetGlobalPose().rotation, target)), 0.999f);
}

TEST_F(JointTests, ProjectionPullsAStretchedChainBack)
{
    // The chain's last link is pulled 3 m aside; in one step the solver alone mends only a fifth of that.
    m_Scene->SetGravity(Vector3f::kZero);
    for (const JointProjectionMode mode : {JointProjectionMode::None, JointProjectionMode::PointMinimumDistance}) {
        std::vector<PhysicsActor*> links;
        for (int i = 0; i < 4; ++i) {
            // Spaces the chains by the mode's numeric value, since the first chain stays in the
            // scene while the second is tested.
            const float x = 10 * static_cast<float>(ToUnderlying(mode));
            links.push_back(&AddBody({x, -0.5f * static_cast<float>(i + 1), 0}, kSmallBox));
            D6JointDescription link;
            link.actor[0] = links[i];
            link.actor[1] = i == 0 ? nullptr : links[i - 1];
            link.localAnchor[0] = {0, 0.25f, 0};
            // World coordinates for the first link, which hangs from the world, and the lower end
            // of the link above for the others.
            link.localAnchor[1] = i == 0 ? Vector3f{x, -0.25f, 0} : Vector3f{0, -0.25f, 0};
            link.xMotion = link.yMotion = link.zMotion = JointMotion::Locked;
            link.projectionMode = mode;
            link.projectionDistance = 0.05f;
            ASSERT_NE(m_Scene->CreateJoint(link), nullptr);
        }
        // Set directly, so the last joint is suddenly about 3 m open while the others still fit.
        links.back()->SetGlobalPosition(links.back()->GetGlobalPose().position + Vector3f{3, 0, 0});
        // One step only: over more steps the solver would close the gap by itself and the two
        // modes could not be told apart.
        Step();
        float longest = 0;
        for (size_t i = 1; i < links.size(); ++i)
            longest = std::max(longest,
                               Magnitude(links[i]->GetGlobalPose().position - links[i - 1]->GetGlobalPose().position));
        // Neighbouring centres are 0.5 m apart at rest. Projection has to bring the worst pair
        // back to within its 0.05 m distance, checked with 1 cm to spare.
        if (mode == JointProjectionMode::None)
            EXPECT_GT(longest, 1.0f);
        else
            EXPECT_LT(longest, 0.5f + 0.06f);
    }
}

TEST_F(JointTests, TorqueAloneBreaksAJointAndTheKitReleasesIt)
{
    m_Scene->SetGravity(Vector3f::kZero);
    PhysicsActor& body = AddBody({0, 0, 0}, kSmallBox);
    auto weld = ToWorld<D6JointDescription>(body, Vector3f::kZero, {1, 0, 0}, {0, 1, 0});
    weld.xMotion = weld.yMotion = weld.zMotion = JointMotion::Locked;
    weld.twistMotion = weld.swing1Motion = weld.swing2Motion = JointMotion::Locked;
    // No force can break the weld, so the 1000 N push below must leave it whole, and the torque of
    // 2 stays under the limit of 5.
    weld.maxForce = std::numeric_limits<float>::infinity();
    weld.maxTorque = 5;
    PhysicsJoint* joint = m_Scene->CreateJoint(weld);
    ASSERT_NE(joint, nullptr);
    body.AddTorque({0, 2, 0}, ForceMode::Force, true);
    body.AddForce({1000, 0, 0}, ForceMode::Force, true);
    Step();
    EXPECT_TRUE(breaks.empty());
    body.AddTorque({0, 50, 0}, ForceMode::Force, true);
    Step();
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].joint, joint);
    // The report carries an impulse, not a torque: 50 acting over a step of 0.02 s gives 1.
    EXPECT_NEAR(breaks[0].impulse, 50 * 0.02f, 0.1f);
    EXPECT_EQ(m_Scene->GetJointCount(), 0u);
}

TEST_F(JointTests, ReleasingAnActorUnbindsItsJoint)
{
    PhysicsActor& a = AddBody({0, 0, 0}, kSmallBox);
    PhysicsActor& b = AddBody({1, 0, 0}, kSmallBox);
    D6JointDescription description;
    description.actor[0] = &a;
    description.actor[1] = &b;
    PhysicsJoint* joint = m_Scene->CreateJoint(description);
    ASSERT_NE(joint, nullptr);
    m_Scene->ReleaseActor(b);
    // The joint outlives its actor and the pointer stays valid. It is only unbound, and the test
    // still has to release it.
    EXPECT_EQ(joint->GetState(), JointState::Unbound);
    D6JointDescription saved;
    ASSERT_TRUE(joint->SaveToDescription(saved));
    // In a description null also stands for the world, so it is the state that tells a lost actor
    // from a joint to the world.
    EXPECT_EQ(saved.actor[1], nullptr);
    Step(5);
    m_Scene->ReleaseJoint(*joint);
    EXPECT_EQ(m_Scene->GetJointCount(), 0u);
}

TEST_F(JointTests, AJointReadBackAndLoadedAgainKeepsItsValues)
{
    PhysicsActor& body = AddBody({0, 0, 0}, kSmallBox);
    auto hinge = ToWorld<RevoluteJointDescription>(body, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    hinge.spring.spring = 3;
    hinge.userData = &body;
    PhysicsJoint* joint = m_Scene->CreateJoint(hinge);
    ASSERT_NE(joint, nullptr);
    RevoluteJointDescription saved;
    // A description of another joint type is turned down with false alone; the error count of 1
    // further down shows that this adds no error. The temporary lives until the end of the full
    // expression, long enough for the call.
    EXPECT_FALSE(joint->SaveToDescription(*std::make_unique<D6JointDescription>()));
    ASSERT_TRUE(joint->SaveToDescription(saved));
    EXPECT_EQ(saved.spring.spring, 3);
    EXPECT_EQ(saved.localAnchor[0], (Vector3f{0, 1, 0}));
    EXPECT_EQ(joint->GetUserData(), &body);
    // One bad value makes the whole load fail, this time with an error. Correcting that same value
    // is enough for the next load to pass.
    saved.motor.maxForce = -1;
    EXPECT_FALSE(joint->LoadFromDescription(saved));
    EXPECT_EQ(errors.size(), 1u);
    saved.motor.maxForce = 7;
    EXPECT_TRUE(joint->LoadFromDescription(saved));
    ASSERT_TRUE(joint->SaveToDescription(saved));
    EXPECT_EQ(saved.motor.maxForce, 7);
}

TEST_F(JointTests, NumbersThatAreNoneOnALiveJointLeaveTheBodiesFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PhysicsActor& body = AddBody({0, 0, 0}, kSmallBox);
    auto drive = ToWorld<D6JointDescription>(body, Vector3f::kZero, {1, 0, 0}, {0, 1, 0});
    drive.flags = D6JointFlags::SlerpDrive;
    // The NaN limit here and the NaN restitution below must not prevent creation, so the steps
    // really do run with them.
    drive.slerpDrive = {.type = JointDriveType::Position, .spring = 20, .damping = 2, .forceLimit = nan};
    drive.xDrive = {.type = JointDriveType::Velocity, .damping = 1};
    drive.xMotion = JointMotion::Limited;
    drive.linearLimit = {.value = 0.1f, .restitution = nan};
    PhysicsJoint* joint = m_Scene->CreateJoint(drive);
    ASSERT_NE(joint, nullptr);
    // A live joint takes further NaNs through its setters, which report nothing back to the
    // caller.
    joint->SetDriveOrientation({nan, 0, 0, 1});
    joint->SetDriveLinearVelocity({nan, 0, 0});
    body.SetLinearVelocity({0, 0, 0});
    Step(20);
    const Vector3f position = body.GetGlobalPose().position;
    // isfinite is false for NaN as well as for both infinities, so one bad component fails the
    // check.
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
}

TEST_F(JointTests, TheKitRefusesWhatItCannotSimulate)
{
    PhysicsActor& a = AddBody({0, 0, 0}, kSmallBox);
    PhysicsActor& wall = AddStaticBox({0, 0, 2}, {1, 1, 1});
    // Gives a joint between `a` and the world. Each case then changes it in the one respect its
    // name tells, so a refusal can be put down to that change.
    auto base = [&] {
        D6JointDescription d;
        d.actor[0] = &a;
        return d;
    };
    const std::pair<const char*, std::function<void(D6JointDescription&)>> cases[] = {
        {"both world", [](D6JointDescription& d) { d.actor[0] = nullptr; }},
        {"same actor", [&](D6JointDescription& d) { d.actor[1] = &a; }},
        {"static actor", [&](D6JointDescription& d) { d.actor[1] = &wall; }},
        {"short axis", [](D6JointDescription& d) { d.localAxis[0] = {0, 0, 0.5f}; }},
        {"skew normal", [](D6JointDescription& d) { d.localNormal[1] = Normalize(Vector3f{1, 0, 1}); }},
        {"no break force", [](D6JointDescription& d) { d.maxForce = 0; }},
        {"swing past pi",
         [](D6JointDescription& d) {
             d.swing1Motion = JointMotion::Limited;
             // Just over pi, about 3.14, the widest a swing can open.
             d.swing1Limit.value = 3.5f;
         }},
        {"wide swing, other free",
         [](D6JointDescription& d) {
             d.swing1Motion = JointMotion::Limited;
             // Above pi / 2, about 1.57, while the second swing is left as it was. The 120-degree
             // socket is accepted because both of its swings are limited.
             d.swing1Limit.value = 2;
         }},
        {"twist reversed",
         [](D6JointDescription& d) {
             d.twistLimit.low.value = 0.5f;
             d.twistLimit.high.value = -0.5f;
         }},
        {"slerp with a locked axis",
         [](D6JointDescription& d) {
             d.flags = D6JointFlags::SlerpDrive;
             d.twistMotion = JointMotion::Locked;
         }},
        {"projection angle", [](D6JointDescription& d) { d.projectionAngle = 0.01f; }},
    };
    for (const auto& [name, change] : cases) {
        // Cleared for each case, so the count proves that every refusal reports exactly one error
        // instead of a total that could hide a silent one.
        errors.clear();
        D6JointDescription description = base();
        change(description);
        EXPECT_EQ(m_Scene->CreateJoint(description), nullptr) << name;
        EXPECT_EQ(errors.size(), 1u) << name;
    }
    DistanceJointDescription rope;
    rope.actor[0] = &a;
    rope.minDistance = -1;
    EXPECT_EQ(m_Scene->CreateJoint(rope), nullptr);
    RevoluteJointDescription hinge;
    hinge.actor[0] = &a;
    // Restitution is the share of speed given back at the limit, so 2 would add energy with every
    // bounce.
    hinge.limit.low.restitution = 2;
    EXPECT_EQ(m_Scene->CreateJoint(hinge), nullptr);
    // Refused descriptions must leave nothing behind in the scene.
    EXPECT_EQ(m_Scene->GetJointCount(), 0u);
}

} // namespace
} // namespace Vorna

/*
 * Moves capsule characters through small scenes and checks where they end up, which contacts they
 * report and what is refused. The fixture lays a floor, owns the controller manager and is itself
 * the hit report its controllers call back, so a test sets `push` or `onHit` before it moves and
 * reads `hits` or `controllerHits` afterwards. A move changes the controller's own position at
 * once; the physics actor follows only after an update and a scene step. Tests that loop over
 * cases release what they added at the end of each round, because the fixture and its scene last
 * for the whole test.
 */
#include "Platform/PhysicsKit/PhysicsController.h"
#include "Tests/Platform/PhysicsKit/KitFixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace Vorna {
namespace {

constexpr float kRadius = 0.3f;
// The length of the straight part between the two round ends, so the whole capsule is 1.4 + 2 *
// 0.3 = 2 m tall and a standing centre lies at 0.7 + 0.3 + 0.08 = 1.08.
constexpr float kSegment = 1.4f;
constexpr float kSkin = 0.08f;
/// The centre of a capsule standing on the floor, its skin touching.
constexpr float kStandingY = kSegment / 2 + kRadius + kSkin;

class CapsuleControllerTests : public KitFixture, protected ControllerHitReport {
protected:
    CapsuleControllerTests()
    {
        m_Manager = PhysicsControllerManager::Create();
        // The box's centre lies half its thickness below zero, which puts the floor's top face at
        // y = 0, the level `feet` is measured from.
        AddStaticBox({0, -0.5f, 0}, {20, 0.5f, 20});
    }
    ~CapsuleControllerTests() override
    {
        // The controllers go before their scene.
        m_Manager.reset();
    }

    PhysicsController& AddController(const Vector3f& feet, float slopeLimitDegrees = 45)
    {
        // The caller gives the point under the capsule; the centre goes kStandingY above it, so
        // feet at y = 0 start exactly one skin off the floor. The slope limit is passed as a
        // cosine: 45 degrees becomes about 0.707, and a steeper limit gives a smaller number.
        PhysicsController* controller = m_Manager->CreateController(
            *m_Scene, {.position = PhysicsExtendedPosition::FromFloat(feet + Vector3f(0, kStandingY, 0)),
                       .slopeLimit = std::cos(slopeLimitDegrees * kPi / 180),
                       .skinWidth = kSkin,
                       .stepOffset = 0.3f,
                       .radius = kRadius,
                       .height = kSegment,
                       .hitReport = this,
                       .interactionMode = ControllerInteraction::UseFilter});
        EXPECT_NE(controller, nullptr);
        return *controller;
    }

    /// Walks along +X, pressed down as gravity would.
    static void Walk(PhysicsController& controller, int moves)
    {
        // Each move asks for 0.1 m forward, so 40 moves cover 4 m on open floor. The equal
        // downward part keeps the capsule on the ground.
        for (int i = 0; i < moves; ++i)
            controller.Move({0.1f, -0.1f, 0}, ~0u, 0, 0.02f);
    }

    ControllerAction OnShapeHit(const ControllerShapeHit& hit) override
    {
        // Stored before `onHit` runs, so the callback already finds this hit in `hits` and sees a
        // size of 1 during the first report.
        hits.push_back(hit);
        if (onHit)
            onHit(hit);
        return push ? ControllerAction::Push : ControllerAction::None;
    }
    void OnControllerHit(PhysicsController&, PhysicsController&) override { ++controllerHits; }

    std::unique_ptr<PhysicsControllerManager> m_Manager;
    std::vector<ControllerShapeHit> hits;
    // Empty unless a test sets it; calling an empty std::function throws, hence the check in
    // OnShapeHit.
    std::function<void(const ControllerShapeHit&)> onHit;
    bool push = false;
    int controllerHits = 0;
};

TEST_F(CapsuleControllerTests, ClimbsStepsUpToItsStepOffsetOnly)
{
    // However steep a slope it may walk: the rounded bottom does not ride up over an edge.
    for (const auto [step, slopeLimit] : {std::pair(0.25f, 45.0f), std::pair(0.35f, 45.0f), std::pair(0.35f, 90.0f)}) {
        SCOPED_TRACE(testing::Message() << step << " " << slopeLimit);
        PhysicsActor& block = AddStaticBox({4, step / 2, 0}, {2, step / 2, 2});
        PhysicsController& controller = AddController({0, 0, 0}, slopeLimit);
        // The moves add up to 4.2 m and the block begins at x = 2. A capsule that climbs gets well
        // past 3, while a blocked one stops a radius and a skin short of the edge, at 1.62.
        for (int i = 0; i < 70; ++i)
            controller.Move({0.06f, -0.004f, 0}, ~0u, 0, 0.02f);
        const Vector3f position = controller.GetPosition().ToFloat();
        if (step < 0.3f) {
            EXPECT_GT(position.x, 3);
            EXPECT_NEAR(position.y, step + kStandingY, 0.02f);
        } else {
            EXPECT_NEAR(position.x, 2 - kRadius - kSkin, 0.02f);
            EXPECT_NEAR(position.y, kStandingY, 0.02f);
        }
        m_Manager->ReleaseController(controller);
        m_Scene->ReleaseActor(block);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(CapsuleControllerTests, WalksUpSlopesWithinItsLimitAndIsStoppedBySteeperOnes)
{
    for (const float slope : {30.0f, 60.0f}) {
        SCOPED_TRACE(slope);
        // A ramp whose top face rises from the floor at x = 2.
        const float angle = slope * kPi / 180;
        const Vector3f normal(-std::sin(angle), std::cos(angle), 0);
        // The box is 8 m long, so its top face's centre lies 4 m up the slope from the foot at x =
        // 2. The pose below then sinks the box by half its thickness along the normal, which
        // leaves the top face on that line.
        const Vector3f topCenter(2 + 4 * std::cos(angle), 4 * std::sin(angle), 0);
        PhysicsActor& ramp = *m_Scene->CreateActor(
            {.globalPose = {topCenter - normal * 0.5f, AxisAngleToQuaternion(Vector3f::kZAxis, angle)}});
        ramp.CreateShape({.kind = ShapeKind::Box, .halfExtents = {4, 0.5f, 2}});
        PhysicsController& controller = AddController({0, 0, 0});
        Walk(controller, 40);
        const Vector3f position = controller.GetPosition().ToFloat();
        if (slope < 45) {
            EXPECT_GT(position.y, kStandingY + 0.8f);
        } else {
            EXPECT_LT(position.x, 2.1f);
            EXPECT_LT(position.y, kStandingY + 0.2f);
        }
        m_Manager->ReleaseController(controller);
        m_Scene->ReleaseActor(ramp);
    }
}

TEST_F(CapsuleControllerTests, LandsAndStaysOnTheGroundWhileTheMovesPressLightly)
{
    // The feet start 1 m up: the first move uses half of the gap and touches nothing, the second
    // asks for twice what is left and is stopped by the floor.
    PhysicsController& controller = AddController({0, 1, 0});
    EXPECT_EQ(controller.Move({0, -0.5f, 0}, ~0u, 0, 0.02f), ControllerCollision::None);
    EXPECT_EQ(controller.Move({0, -1, 0}, ~0u, 0, 0.02f), ControllerCollision::Below);
    EXPECT_NEAR(controller.GetPosition().y, kStandingY, 0.01f);
    // What one frame of gravity adds to a standing character is far less than the gap it keeps.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(controller.Move({0, -0.0004f, 0}, ~0u, 0, 0.02f), ControllerCollision::Below);
    // Must be an ASSERT, as back() on an empty vector is undefined.
    ASSERT_FALSE(hits.empty());
    EXPECT_NEAR(hits.back().worldNormal.y, 1, 1e-3f);
    EXPECT_NEAR(hits.back().direction.y, -1, 1e-6f);
}

TEST_F(CapsuleControllerTests, PushesABodyOnlyWhenTheReportAsks)
{
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        push = asked;
        PhysicsActor& crate = AddBody({1.5f, 0.5f, 0}, {.kind = ShapeKind::Box, .halfExtents = {0.5f, 0.5f, 0.5f}});
        PhysicsController& controller = AddController({0, 0, 0});
        // The crate's near face is at x = 1 and the moves ask for a full metre, so the capsule is
        // held at about 0.62. The scene is not stepped, so the crate's velocity can come only from
        // the push.
        for (int i = 0; i < 10; ++i)
            controller.Move({0.1f, 0, 0}, ~0u, 0, 0.02f);
        if (asked)
            EXPECT_GT(crate.GetLinearVelocity().x, 1);
        else
            EXPECT_EQ(crate.GetLinearVelocity().x, 0);
        EXPECT_LT(controller.GetPosition().x, 1 - kRadius - kSkin + 0.01f);
        m_Manager->ReleaseController(controller);
        m_Scene->ReleaseActor(crate);
    }
}

TEST_F(CapsuleControllerTests, AShapeReleasedByAReportIsNotReportedAfterwards)
{
    // One move meets the wall, then the ledge below it; the first report takes the ledge away.
    AddStaticBox({1, 1, 0}, {0.1f, 1, 2});
    // Its top is at y = 0.1, a little under the feet at 0.2, and it lies within reach of the
    // move's 0.3 m downward part.
    PhysicsActor& ledge = AddStaticBox({0, 0.05f, 0}, {0.8f, 0.05f, 0.8f});
    PhysicsController& controller = AddController({0, 0.2f, 0});
    onHit = [&](const ControllerShapeHit&) {
        // Holds during the first report only, so the ledge is released once and the dangling
        // reference is not used again.
        if (hits.size() == 1)
            m_Scene->ReleaseActor(ledge);
    };
    controller.Move({1, -0.3f, 0}, ~0u, 0, 0.02f);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CapsuleControllerTests, ControllersBlockEachOtherUnlessOneSwitchesCollisionOff)
{
    for (const bool collide : {true, false}) {
        SCOPED_TRACE(collide);
        PhysicsController& standing = AddController({2, 0, 0});
        standing.SetCollision(collide);
        PhysicsController& walker = AddController({0, 0, 0});
        Walk(walker, 40);
        if (collide) {
            // The centres stay two radii and a single skin apart: 2 - 0.6 - 0.08 = 1.32. With
            // collision off, the walker covers nearly its full 4 m, straight through the other.
            EXPECT_NEAR(walker.GetPosition().x, 2 - 2 * kRadius - kSkin, 0.05f);
            EXPECT_GT(controllerHits, 0);
        } else {
            EXPECT_GT(walker.GetPosition().x, 3.9f);
        }
        m_Manager->ReleaseController(walker);
        m_Manager->ReleaseController(standing);
        // The counter belongs to the fixture, so it would otherwise carry over into the next
        // round.
        controllerHits = 0;
    }
}

TEST_F(CapsuleControllerTests, TheUpdateCarriesTheActorToTheControllerDuringTheNextStep)
{
    PhysicsController& controller = AddController({0, 0, 0});
    controller.Move({1, 0, 0}, ~0u, 0, 0.02f);
    // The move has put the controller at x = 1, but its actor is still at 0. UpdateControllers has
    // to come before the step that carries the actor over.
    EXPECT_NEAR(controller.GetActor().GetGlobalPose().position.x, 0, 1e-6f);
    m_Manager->UpdateControllers();
    Step();
    EXPECT_NEAR(controller.GetActor().GetGlobalPose().position.x, 1, 1e-4f);
}

TEST_F(CapsuleControllerTests, RefusesWhatItCannotSimulate)
{
    // Each description departs from the defaults in one field, and each refusal adds one error.
    EXPECT_EQ(m_Manager->CreateController(*m_Scene, {.upDirection = {1, 0, 0}}), nullptr);
    EXPECT_EQ(m_Manager->CreateController(*m_Scene, {.radius = -1}), nullptr);
    EXPECT_EQ(errors.size(), 2u);
    PhysicsController& controller = AddController({0, 0, 0});
    const double before = controller.GetPosition().x;
    EXPECT_EQ(controller.Move({kInfinity, 0, 0}, ~0u, 0, 0.02f), ControllerCollision::None);
    // Compared exactly: a refused move must leave the position untouched, not merely close.
    EXPECT_EQ(controller.GetPosition().x, before);
    EXPECT_EQ(errors.size(), 3u);
}

} // namespace
} // namespace Vorna

/*
 * Drives the physics kit through small scenes whose outcome can be worked out by hand, then
 * compares poses, velocities, masses and reports with those numbers. The tests cover resting and
 * sleeping, mass properties, ray and overlap queries, contact and trigger reports, collision
 * filtering, kinematic bodies and materials. Each test gets a fresh fixture, so settings such as
 * gravity or group flags don't carry over. Reports pile up in the fixture's vectors across steps,
 * which makes their counts a check on what was not reported as well.
 */
#include "Tests/Platform/PhysicsKit/KitFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace Vorna {
namespace {

using PhysicsKitTests = KitFixture;

// Sides of length 1, as the extents are halves: on a floor whose top is at 0 it rests with its
// centre at 0.5. Tests that need another group copy it and change the copy.
constexpr PhysicsShapeDescription kUnitBox{.kind = ShapeKind::Box, .halfExtents = {0.5f, 0.5f, 0.5f}};

TEST_F(PhysicsKitTests, ABoxDroppedOnAFloorRestsSleepsAndWakesWhenTheFloorGoes)
{
    // The floor's centre lies half its thickness below zero, so its top is at y = 0. Other tests
    // here place their floors the same way.
    PhysicsActor& floor = AddStaticBox({0, -0.5f, 0}, {10, 0.5f, 10});
    PhysicsActor& box = AddBody({0, 2, 0}, kUnitBox);
    Step(150);
    EXPECT_NEAR(box.GetGlobalPose().position.y, 0.5f, 0.03f);
    EXPECT_TRUE(box.IsSleeping());

    m_Scene->ReleaseActor(floor);
    EXPECT_FALSE(box.IsSleeping());
    // Ten steps are 0.2 s, in which free fall covers about 0.2. From 0.5 the box gets to about
    // 0.3, clearly below the limit of 0.4.
    Step(10);
    EXPECT_LT(box.GetGlobalPose().position.y, 0.4f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PhysicsKitTests, AStackOfBoxesComesToRestAndSleeps)
{
    // The boxes' bounds overlap, so the stack sleeps only when every box is still at once.
    constexpr int kSide = 10, kHeight = 10;
    PhysicsMaterialDescription rough;
    rough.staticFriction = rough.dynamicFriction = 0.6f;
    m_Scene->SetMaterial(0, rough);
    AddStaticBox({0, -0.5f, 0}, {10, 0.5f, 10});
    std::vector<PhysicsActor*> boxes;
    for (int i = 0; i < kSide * kSide * kHeight; ++i) {
        // Integer division sorts the index into columns, rows and layers: i = 234 gives (4 - 1.5,
        // 0.5 + 2, 3 - 1.5) = (2.5, 2.5, 1.5). The factor 1.02 then leaves a gap of 0.02 between
        // neighbours, so no box starts inside another and the lowest layer starts 0.01 above the
        // floor.
        const Vector3f place(i % kSide - 1.5f, 0.5f + i / (kSide * kSide), (i / kSide) % kSide - 1.5f);
        PhysicsBodyDescription body;
        // The load of ten layers has to work its way down through the contacts, and the solver
        // passes it on iteration by iteration.
        body.solverIterationCount = 20;
        PhysicsActor& box = *m_Scene->CreateActor({.body = &body, .globalPose = {place * 1.02f}});
        box.CreateShape(kUnitBox);
        box.UpdateMassFromShapes(0, 1);
        boxes.push_back(&box);
    }
    Step(150);
    // Only for the failure message: it tells a stack that nearly rests from one that is falling
    // apart.
    float fastest = 0;
    for (const PhysicsActor* box : boxes)
        fastest = std::max(fastest, Magnitude(box->GetLinearVelocity()));
    EXPECT_TRUE(std::ranges::all_of(boxes, &PhysicsActor::IsSleeping)) << "The fastest box moves at " << fastest;
    EXPECT_TRUE(errors.empty());
}

TEST_F(PhysicsKitTests, StepsExactlyTheTimeAskedFor)
{
    PhysicsActor& ball = AddBody({0, 0, 0}, {.kind = ShapeKind::Sphere, .radius = 0.5f});
    // Ten steps of 0.03 s have to add up to 0.3 s of gravity: -9.81 x 0.3 = -2.943. Time dropped
    // or added by the stepping would show in the speed.
    for (int i = 0; i < 10; ++i)
        m_Scene->Simulate(0.03f);
    EXPECT_NEAR(ball.GetLinearVelocity().y, -9.81f * 0.3f, 1e-3f);
}

TEST_F(PhysicsKitTests, DampingSlowsWithoutReversing)
{
    PhysicsActor& ball = AddBody({0, 0, 0}, {.kind = ShapeKind::Sphere, .radius = 0.5f});
    m_Scene->SetGravity(Vector3f::kZero);
    ball.SetLinearVelocity({10, 0, 0});
    // One step divides the speed by 1 + 0.02 x 5 = 1.1, which gives 9.09. A divisor above 1 can't
    // change the sign, however strong the drag is.
    ball.SetLinearDamping(5);
    Step();
    // Bullet's own damping would stop it at once at a drag of 5.
    EXPECT_NEAR(ball.GetLinearVelocity().x, 10 / (1 + 0.02f * 5), 1e-3f);
}

TEST_F(PhysicsKitTests, AngularSpeedIsLimitedPerBodyOrByTheKit)
{
    m_Scene->SetGravity(Vector3f::kZero);
    PhysicsActor& own = AddBody({0, 0, 0}, {.kind = ShapeKind::Sphere, .radius = 0.5f});
    PhysicsActor& shared = AddBody({5, 0, 0}, {.kind = ShapeKind::Sphere, .radius = 0.5f});
    own.SetMaxAngularVelocity(2);
    for (PhysicsActor* ball : {&own, &shared})
        ball->SetAngularVelocity({0, 0, 50});
    // Both balls ask for 50 rad/s. The turn is read back from the pose as twice the arc cosine of
    // |w|: 2 rad/s over 0.02 s is 0.04 rad. The absolute value is there because q and -q are the
    // same rotation, and the cap at 1 keeps a rounding error from making acos return NaN.
    Step();
    EXPECT_NEAR(Magnitude(own.GetAngularVelocity()), 2, 1e-3f);
    // It turned at the limited speed during the step too.
    EXPECT_NEAR(2 * std::acos(std::min(std::abs(own.GetGlobalPose().rotation.w), 1.0f)), 2 * 0.02f, 1e-3f);
    // This ball has no limit of its own, so the kit's parameter has to hold. The check means
    // something as long as that parameter is below 50.
    EXPECT_NEAR(Magnitude(shared.GetAngularVelocity()), m_Kit->GetParameter(PhysicsParameter::MaxAngularVelocity),
                1e-3f);
}

TEST_F(PhysicsKitTests, GravityChangedWhileABodySleepsPullsItOnceAwake)
{
    PhysicsActor& ball = AddBody({0, 0, 0}, {.kind = ShapeKind::Sphere, .radius = 0.5f});
    ball.PutToSleep();
    // Gravity changes while the ball sleeps, so waking must pick up the current value, not the one
    // it fell asleep with. One step then gives 5 x 0.02 = 0.1 upwards.
    m_Scene->SetGravity({0, 5, 0});
    ball.WakeUp();
    Step();
    EXPECT_NEAR(ball.GetLinearVelocity().y, 5 * 0.02f, 1e-4f);
}

TEST_F(PhysicsKitTests, MassPropertiesOfAnLAreTheIntegralsOfItsBoxes)
{
    PhysicsBodyDescription body;
    PhysicsActor& actor = *m_Scene->CreateActor({.body = &body});
    // Two 2 x 1 x 1 boxes: one along X at the origin, one along Y on top of its right end.
    actor.CreateShape({.kind = ShapeKind::Box, .halfExtents = {1, 0.5f, 0.5f}});
    actor.CreateShape({.kind = ShapeKind::Box, .halfExtents = {0.5f, 1, 0.5f}, .localPose = {{0.5f, 1.5f, 0}}});
    // Density 0 and a total of 4 share the mass by volume, 2 for each box. The centre is the mean
    // of (0, 0) and (0.5, 1.5), that is (0.25, 0.75).
    ASSERT_TRUE(actor.UpdateMassFromShapes(0, 4));
    EXPECT_FLOAT_EQ(actor.GetMass(), 4);
    const PhysicsPose center = actor.GetCenterOfMassLocalPose();
    EXPECT_NEAR(center.position.x, 0.25f, 1e-5f);
    EXPECT_NEAR(center.position.y, 0.75f, 1e-5f);
    EXPECT_NEAR(center.position.z, 0, 1e-5f);

    // Each box has mass 2 and lies 0.625 squared from the centre. About Z: (5/6 + 2 x 0.625) each. In the XY plane,
    // Ixx = 3 5/12, Iyy = 1 5/12 and the product -0.75 turn into the principal moments 2 5/12 plus and minus 1.25.
    const Vector3f inertia = actor.GetMassSpaceInertiaTensor();
    // Which principal axis comes first is up to the diagonalisation, so the moments are compared
    // sorted.
    std::vector<float> principal{inertia.x, inertia.y, inertia.z};
    std::ranges::sort(principal);
    EXPECT_NEAR(principal[0], 1 + 1.0f / 6, 1e-4f);
    EXPECT_NEAR(principal[1], 3 + 2.0f / 3, 1e-4f);
    EXPECT_NEAR(principal[2], 4 + 1.0f / 6, 1e-4f);
    // The principal axis of the largest moment is Z.
    const Quaternionf axes = center.rotation;
    // Only the moment about Z, 4 1/6, is above 4; the next one is 3 2/3. The threshold thus finds
    // Z's slot in whatever order the moments came.
    const int zAxis = inertia.x > 4 ? 0 : inertia.y > 4 ? 1 : 2;
    Vector3f axis = Vector3f::kZero;
    axis[zAxis] = 1;
    // An axis may point either way, hence the absolute value.
    EXPECT_NEAR(std::abs(RotateVectorByQuat(axes, axis).z), 1, 1e-4f);
}

TEST_F(PhysicsKitTests, CapsuleAndSphereMassesAreExact)
{
    PhysicsBodyDescription body;
    PhysicsActor& actor = *m_Scene->CreateActor({.body = &body});
    actor.CreateShape({.kind = ShapeKind::Capsule, .radius = 0.5f, .height = 1});
    ASSERT_TRUE(actor.UpdateMassFromShapes(1, 0));
    // The height is that of the cylinder between the caps, so this capsule is 2 long in all. At
    // density 1 the volumes are the masses: 0.785 + 0.524 = 1.309. About the long axis the
    // cylinder adds m r²/2 and the two caps, together one sphere, add 2 m r²/5.
    const float cylinder = kPi * 0.25f * 1, caps = 4.0f / 3 * kPi * 0.125f;
    EXPECT_NEAR(actor.GetMass(), cylinder + caps, 1e-4f);
    EXPECT_NEAR(actor.GetMassSpaceInertiaTensor().y, cylinder * 0.25f / 2 + caps * 2 * 0.25f / 5, 1e-4f);
}

TEST_F(PhysicsKitTests, RefusesWhatItCannotSimulate)
{
    PhysicsBodyDescription body;
    body.mass = 0;
    EXPECT_EQ(m_Scene->CreateActor({.body = &body}), nullptr);
    PhysicsActor& box = AddBody({}, kUnitBox);
    box.SetMass(-1);
    box.SetGlobalPose({{std::numeric_limits<float>::quiet_NaN(), 0, 0}});
    box.SetMassSpaceInertiaTensor({1, 0, 1});
    // One complaint for each refusal: the massless body, the negative mass, the NaN position and
    // the inertia with a zero component. The box keeps the mass of 1 that AddBody gave it and a
    // finite position.
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_FLOAT_EQ(box.GetMass(), 1);
    EXPECT_TRUE(std::isfinite(box.GetGlobalPose().position.x));
}

TEST_F(PhysicsKitTests, AnEndlessRayHitsAShapeFarAway)
{
    AddStaticBox({10000, 0, 0}, {1, 1, 1});
    PhysicsRaycastHit hit;
    ASSERT_TRUE(m_Scene->RaycastClosest({0, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::infinity(), ~0u, hit));
    // The near face is at 10000 - 1. Floats near 10000 are about 0.001 apart, so the tolerance is
    // wider than elsewhere.
    EXPECT_NEAR(hit.distance, 9999, 1e-2f);
    EXPECT_FLOAT_EQ(hit.normal.x, -1);
    // First a ray that ends 999 short of the face, then an endless one whose mask leaves out group
    // 0, the box's group.
    EXPECT_FALSE(m_Scene->RaycastAny({0, 0, 0}, {1, 0, 0}, 9000, ~0u));
    EXPECT_FALSE(m_Scene->RaycastAny({0, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::infinity(), ~1u));
}

TEST_F(PhysicsKitTests, RaysAreExactAgainstEachPrimitive)
{
    // From a height of 10 the ray meets the sphere's top at 2, the box's at 1 and the capsule's at
    // 4 / 2 + 0.5 = 2.5, which leaves 8, 9 and 7.5.
    struct Case {
        PhysicsShapeDescription shape;
        float distance;
    } cases[] = {
        {{.kind = ShapeKind::Sphere, .radius = 2}, 8},
        {{.kind = ShapeKind::Box, .halfExtents = {3, 1, 1}}, 9},
        {{.kind = ShapeKind::Capsule, .radius = 0.5f, .height = 4}, 7.5f},
    };
    for (const Case& c : cases) {
        PhysicsActor& actor = *m_Scene->CreateActor({});
        actor.CreateShape(c.shape);
        PhysicsRaycastHit hit;
        // Down onto the shape from above, the capsule standing along Y.
        ASSERT_TRUE(m_Scene->RaycastClosest({0, 10, 0}, {0, -1, 0}, 100, ~0u, hit));
        EXPECT_FLOAT_EQ(hit.distance, c.distance);
        // A shape left behind would catch the next ray: the sphere's top at 2 hides the box's at
        // 1.
        m_Scene->ReleaseActor(actor);
    }
}

TEST_F(PhysicsKitTests, QueriesAndTriggersFindABodyWhereTheStepLeftIt)
{
    m_Scene->SetGravity(Vector3f::kZero);
    PhysicsActor& zone = *m_Scene->CreateActor({.globalPose = {{2, 0, 0}}});
    PhysicsShape& trigger = *zone.CreateShape(
        {.kind = ShapeKind::Box, .halfExtents = {0.2f, 2, 2}, .flags = ShapeFlags::Trigger, .group = 5});
    PhysicsActor& body = AddBody({}, kUnitBox);
    body.SetLinearVelocity({100, 0, 0});
    // At 100 per second one step of 0.02 s carries the body from 0 to 2, from clear of the zone
    // right into it. The queries and the trigger must see the new place without a further step.
    Step();
    ASSERT_NEAR(body.GetGlobalPose().position.x, 2, 1e-3f);
    PhysicsRaycastHit hit;
    // The queries leave out the trigger's group.
    EXPECT_TRUE(m_Scene->RaycastClosest({2, 10, 0}, {0, -1, 0}, 100, 1, hit));
    std::vector<PhysicsShape*> shapes;
    m_Scene->OverlapSphere({2, 0, 0}, 0.1f, 1, shapes);
    EXPECT_EQ(shapes.size(), 1u);
    EXPECT_TRUE(m_Scene->CheckSphere({2, 0, 0}, 0.1f, 1));
    // A single report after a single step: the overlap is judged where the body ended, not where
    // it started.
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].trigger, &trigger);
}

TEST_F(PhysicsKitTests, OverlapSphereTestsTheShapeNotItsBounds)
{
    // The first probe's centre is 1.56 from the origin, 0.56 off the surface and out of reach at
    // radius 0.3, though the corner of the bounds is only 0.14 away. The second probe is 0.1 off
    // the surface and reaches it.
    PhysicsActor& actor = *m_Scene->CreateActor({});
    actor.CreateShape({.kind = ShapeKind::Sphere, .radius = 1});
    std::vector<PhysicsShape*> shapes;
    // Near the corner of the sphere's bounds, outside the sphere.
    m_Scene->OverlapSphere({1.1f, 1.1f, 0}, 0.3f, ~0u, shapes);
    EXPECT_TRUE(shapes.empty());
    m_Scene->OverlapSphere({1.1f, 0, 0}, 0.3f, ~0u, shapes);
    EXPECT_EQ(shapes.size(), 1u);
    // The capsule passes over the sphere's top at y = 1. At 1.2 the gap of 0.2 is within its
    // radius of 0.25; at 1.3 the gap of 0.3 is not.
    EXPECT_TRUE(m_Scene->CheckCapsule({-3, 1.2f, 0}, {3, 1.2f, 0}, 0.25f, ~0u));
    EXPECT_FALSE(m_Scene->CheckCapsule({-3, 1.3f, 0}, {3, 1.3f, 0}, 0.25f, ~0u));
}

TEST_F(PhysicsKitTests, ContactsReportStartAndEndOnceAndTouchOnlyWhenAsked)
{
    // Touch is not asked for, so the long rest on the floor must add nothing between the start and
    // the end.
    m_Scene->SetContactGroupPairFlags(0, 1, ContactEvents::StartTouch | ContactEvents::EndTouch);
    PhysicsActor& floor = AddStaticBox({0, -0.5f, 0}, {10, 0.5f, 10});
    PhysicsActor& box = AddBody({0, 0.6f, 0}, kUnitBox, 1);
    Step(150);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].events, ContactEvents::StartTouch);
    EXPECT_EQ(contacts[0].actor0, &floor);
    EXPECT_FALSE(contacts[0].points.empty());
    // The normal points from the box towards the floor.
    EXPECT_NEAR(contacts[0].points[0].normal.y, -1, 1e-3f);
    EXPECT_TRUE(box.IsSleeping()); // and asleep, it still touches: no end.

    box.SetGlobalPose({{0, 5, 0}});
    // Teleporting the box reports nothing by itself here; the end is read after the next step, and
    // it carries no points.
    Step();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[1].events, ContactEvents::EndTouch);
    EXPECT_TRUE(contacts[1].points.empty());
}

TEST_F(PhysicsKitTests, AGoingOnTouchReportsItsPointsEveryStepAlsoAsleep)
{
    m_Scene->SetContactGroupPairFlags(0, 1, ContactEvents::StartTouch | ContactEvents::Touch);
    AddStaticBox({0, -0.5f, 0}, {10, 0.5f, 10});
    PhysicsActor& box = AddBody({0, 0.6f, 0}, kUnitBox, 1);
    Step(150);
    ASSERT_TRUE(box.IsSleeping());
    // The box falls 0.1 before it lands, which takes about 7 of the 150 steps. The rest each give
    // one report, including those after it fell asleep.
    ASSERT_GT(contacts.size(), 100u);
    EXPECT_EQ(contacts[0].events, ContactEvents::StartTouch | ContactEvents::Touch);
    // The first report carries both the start and the touch; from the second on only the touch
    // remains.
    for (size_t i = 1; i < contacts.size(); ++i) {
        EXPECT_EQ(contacts[i].events, ContactEvents::Touch) << "step " << i;
        EXPECT_FALSE(contacts[i].points.empty()) << "step " << i;
    }
}

TEST_F(PhysicsKitTests, ReportsComeInTheOrderOfCreationNotOfTouching)
{
    m_Scene->SetContactGroupPairFlags(0, 1, ContactEvents::Touch);
    AddStaticBox({0, -0.5f, 0}, {10, 0.5f, 10});
    // The box made first lands last.
    PhysicsActor& late = AddBody({-2, 3, 0}, kUnitBox, 1);
    PhysicsActor& early = AddBody({2, 0.6f, 0}, kUnitBox, 1);
    PhysicsActor& zone = *m_Scene->CreateActor({.globalPose = {{0, 10, 0}}});
    zone.CreateShape({.kind = ShapeKind::Box, .halfExtents = {4, 1, 2}, .flags = ShapeFlags::Trigger});
    // Falling 2.5 takes the first box about 36 steps and falling 0.1 takes the second about 7, so
    // the order of landing is the reverse of the order of creation. The zone waits far above both.
    Step(100);
    contacts.clear();
    // Over both boxes, clear of the floor.
    zone.SetGlobalPose({{0, 1.5f, 0}});
    Step();
    // One step gives one contact for each box with the floor; the boxes are 4 apart and don't
    // meet. The floor was made first and is actor0, so the boxes are told apart by actor1.
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].actor1, &late);
    EXPECT_EQ(contacts[1].actor1, &early);
    // The triggers were not cleared, so exactly two also shows that the zone heard nothing while
    // it was up high.
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(&triggers[0].other->GetActor(), &late);
    EXPECT_EQ(&triggers[1].other->GetActor(), &early);
}

TEST_F(PhysicsKitTests, ABodyTurnedKinematicAndBackGoesOnTouchingABody)
{
    // Only touches within group 1 are asked for. The floor is in group 0, so the lower box's
    // contact with it doesn't enter the count.
    m_Scene->SetContactGroupPairFlags(1, 1, ContactEvents::StartTouch | ContactEvents::EndTouch);
    AddStaticBox({0, -0.5f, 0}, {10, 0.5f, 10});
    PhysicsActor& lower = AddBody({0, 0.5f, 0}, kUnitBox, 1);
    AddBody({0, 1.5f, 0}, kUnitBox, 1);
    Step(20);
    ASSERT_EQ(contacts.size(), 1u);
    // Being made again in the world ends no touch between the two.
    for (const BodyFlags flags : {BodyFlags::Kinematic, BodyFlags::None}) {
        lower.SetBodyFlags(flags);
        Step();
    }
    // Still one report: neither an end nor a second start came from the two changes of flags.
    EXPECT_EQ(contacts.size(), 1u);
}

TEST_F(PhysicsKitTests, TriggersHearSleepingAndKinematicBodiesAndPushNothing)
{
    PhysicsActor& zone = *m_Scene->CreateActor({});
    PhysicsShape& trigger =
        *zone.CreateShape({.kind = ShapeKind::Box, .halfExtents = {2, 2, 2}, .flags = ShapeFlags::Trigger});
    PhysicsBodyDescription body;
    body.flags = BodyFlags::Kinematic;
    PhysicsActor& mover = *m_Scene->CreateActor({.body = &body, .globalPose = {{0, 10, 0}}});
    PhysicsShape& moverShape = *mover.CreateShape(kUnitBox);
    Step();
    EXPECT_TRUE(triggers.empty());
    // The move is carried out by the next step, so the first of the two steps enters and the
    // second stays.
    mover.MoveGlobalPose({{0, 0, 0}});
    Step(2);
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0].status, TriggerStatus::Enter);
    EXPECT_EQ(triggers[0].trigger, &trigger);
    EXPECT_EQ(triggers[0].other, &moverShape);
    EXPECT_EQ(triggers[1].status, TriggerStatus::Stay);

    // A falling body passes through the trigger.
    PhysicsActor& ball = AddBody({1, 1, 0}, {.kind = ShapeKind::Sphere, .radius = 0.5f});
    // In 25 steps, 0.5 s, free fall covers about 1.27, from 1 to about -0.27. A trigger that
    // pushed back would hold the ball up.
    Step(25);
    EXPECT_LT(ball.GetGlobalPose().position.y, 0);
    mover.SetGlobalPose({{0, 10, 0}});
    triggers.clear();
    Step();
    // The ball is still inside the zone and is reported too, so the mover's leaving is searched
    // for rather than expected at an index.
    EXPECT_TRUE(std::ranges::any_of(
        triggers, [&](const Trigger& t) { return t.other == &moverShape && t.status == TriggerStatus::Leave; }));
}

TEST_F(PhysicsKitTests, ARestingPairOverlapsAsBeforeUntilEitherSideChanges)
{
    // Groups 0 and 3 are kept apart beforehand so that moving the solid to group 3 further down
    // ends the overlap.
    m_Scene->SetGroupCollision(0, 3, false);
    PhysicsActor& zone = *m_Scene->CreateActor({});
    PhysicsShape& trigger = *zone.CreateShape({.kind = ShapeKind::Sphere, .radius = 1, .flags = ShapeFlags::Trigger});
    PhysicsActor& block = AddStaticBox({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    PhysicsShape& solid = *block.GetShapes()[0];
    PhysicsBodyDescription asleep;
    asleep.sleeping = true;
    PhysicsActor& sleeper = *m_Scene->CreateActor({.body = &asleep, .globalPose = {{0, 10, 0}}});
    PhysicsShape& sleeperShape = *sleeper.CreateShape(kUnitBox);
    // Without gravity the sleeper stays where it is put, even if a change wakes it for a moment.
    sleeper.SetBodyFlags(BodyFlags::DisableGravity);
    sleeper.PutToSleep();
    // Steps once and returns what the trigger said about one shape. Reports about other shapes are
    // dropped, since the solid goes on overlapping while the sleeper's cases run.
    auto stepAndHear = [&](const PhysicsShape& other) {
        triggers.clear();
        Step();
        std::vector<TriggerStatus> heard;
        for (const Trigger& t : triggers)
            if (t.trigger == &trigger && t.other == &other)
                heard.push_back(t.status);
        return heard;
    };
    using enum TriggerStatus;
    EXPECT_EQ(stepAndHear(solid), std::vector{Enter});
    EXPECT_EQ(stepAndHear(solid), std::vector{Stay});

    // Each change is heard at once, and the pair goes on as it then stands.
    struct Change {
        const char* what;
        std::function<void()> make;
        const PhysicsShape& other;
        TriggerStatus heard;
    };
    // The order matters, as each change starts from the state the last one left. With the solid at
    // x = 3 its near face is at 2.5: out of reach at radius 1, within it at 4. Re-posed by 1.6,
    // its near face is at 1.1, just outside; widened to a half extent of 1, it is at 0.6, inside.
    // The sleeper overlaps at y = 0.5 and is far off at 10.
    const Change changes[] = {
        {"the solid moved away", [&] { block.SetGlobalPose({{3, 0, 0}}); }, solid, Leave},
        {"the trigger grown", [&] { trigger.SetRadius(4); }, solid, Enter},
        {"the trigger shrunk", [&] { trigger.SetRadius(1); }, solid, Leave},
        {"the solid moved back", [&] { block.SetGlobalPose({{0, 0, 0}}); }, solid, Enter},
        {"the trigger moved away", [&] { zone.SetGlobalPose({{0, 5, 0}}); }, solid, Leave},
        {"the trigger moved back", [&] { zone.SetGlobalPose({{0, 0, 0}}); }, solid, Enter},
        {"the layers kept apart", [&] { m_Scene->SetGroupCollision(0, 0, false); }, solid, Leave},
        {"the layers let together", [&] { m_Scene->SetGroupCollision(0, 0, true); }, solid, Enter},
        {"the pair ignored", [&] { m_Scene->SetShapePairIgnored(trigger, solid, true); }, solid, Leave},
        {"the pair heeded", [&] { m_Scene->SetShapePairIgnored(trigger, solid, false); }, solid, Enter},
        {"the solid moved to another layer", [&] { solid.SetGroup(3); }, solid, Leave},
        {"the solid moved back to its layer", [&] { solid.SetGroup(0); }, solid, Enter},
        {"the solid re-posed out of reach", [&] { solid.SetLocalPose({{1.6f, 0, 0}}); }, solid, Leave},
        {"the solid widened into reach", [&] { solid.SetHalfExtents({1, 0.5f, 0.5f}); }, solid, Enter},
        {"the solid narrowed again", [&] { solid.SetHalfExtents({0.5f, 0.5f, 0.5f}); }, solid, Leave},
        {"the solid re-posed back", [&] { solid.SetLocalPose({}); }, solid, Enter},
        {"the solid's actor kept out of collisions", [&] { block.SetActorFlags(ActorFlags::DisableCollision); }, solid,
         Leave},
        {"the solid's actor let in again", [&] { block.SetActorFlags(ActorFlags::None); }, solid, Enter},
        {"the solid made a trigger", [&] { solid.SetFlags(ShapeFlags::Trigger); }, solid, Leave},
        {"the solid made solid again", [&] { solid.SetFlags(ShapeFlags::None); }, solid, Enter},
        {"the sleeper teleported in and asleep again",
         [&] {
             sleeper.SetGlobalPose({{0, 0.5f, 0}});
             sleeper.PutToSleep();
         },
         sleeperShape, Enter},
        {"the sleeper teleported out and asleep again",
         [&] {
             sleeper.SetGlobalPose({{0, 10, 0}});
             sleeper.PutToSleep();
         },
         sleeperShape, Leave},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        // The sleeper's cases are about a body that doesn't move by itself, so it has to be asleep
        // again before the step.
        ASSERT_TRUE(sleeper.IsSleeping());
        EXPECT_EQ(stepAndHear(change.other), std::vector{change.heard});
        // A second step without a change: a pair that left is silent, and one that entered reports
        // that it stays.
        EXPECT_EQ(stepAndHear(change.other), change.heard == Leave ? std::vector<TriggerStatus>{} : std::vector{Stay});
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PhysicsKitTests, LayersThreeAndIgnoredPairsPassThrough)
{
    // The first box shares the floor's group 3, which no longer collides with itself. The second
    // is in group 0, which does collide with group 3, and falls only because its pair with the
    // floor is ignored. The third has neither exception and shows that the floor still holds.
    m_Scene->SetGroupCollision(3, 3, false);
    PhysicsActor& floor = *m_Scene->CreateActor({.globalPose = {{0, -0.5f, 0}}});
    floor.CreateShape({.kind = ShapeKind::Box, .halfExtents = {10, 0.5f, 10}, .group = 3});
    PhysicsShapeDescription onThree = kUnitBox;
    onThree.group = 3;
    PhysicsActor& falls = AddBody({0, 1, 0}, onThree);
    PhysicsActor& ignored = AddBody({5, 1, 0}, kUnitBox);
    m_Scene->SetShapePairIgnored(*floor.GetShapes()[0], *ignored.GetShapes()[0], true);
    PhysicsActor& rests = AddBody({-5, 1, 0}, kUnitBox);
    Step(60);
    EXPECT_LT(falls.GetGlobalPose().position.y, -1);
    EXPECT_LT(ignored.GetGlobalPose().position.y, -1);
    EXPECT_NEAR(rests.GetGlobalPose().position.y, 0.5f, 0.03f);
}

TEST_F(PhysicsKitTests, AKinematicPlatformCarriesALoad)
{
    PhysicsBodyDescription body;
    body.flags = BodyFlags::Kinematic;
    PhysicsActor& platform = *m_Scene->CreateActor({.body = &body});
    platform.CreateShape({.kind = ShapeKind::Box, .halfExtents = {5, 0.5f, 5}});
    const uint16_t rough = m_Scene->CreateMaterial({.dynamicFriction = 1, .staticFriction = 1});
    PhysicsActor& load =
        AddBody({0, 1, 0}, {.kind = ShapeKind::Box, .halfExtents = {0.5f, 0.5f, 0.5f}, .materialIndex = rough});
    platform.GetShapes()[0]->SetMaterialIndex(rough);
    // Lets the load settle on the platform before it starts to move.
    Step(30);
    for (int i = 1; i <= 50; ++i) {
        // Each target is 0.02 further on and is reached in 0.02 s, hence a speed of 1 and a final
        // x of 1.
        platform.MoveGlobalPose({{i * 0.02f, 0, 0}});
        Step();
    }
    EXPECT_NEAR(platform.GetLinearVelocity().x, 1, 1e-3f);
    // The load starts at rest and slips until friction has brought it up to speed. At friction 1
    // that costs 1 / (2 x 9.81), about 0.05, which the tolerance of 0.1 allows for.
    EXPECT_NEAR(load.GetGlobalPose().position.x, 1, 0.1f);
}

TEST_F(PhysicsKitTests, ALoadOnAStillKinematicBodySleepsAndWakesWhenItMoves)
{
    PhysicsBodyDescription body;
    body.flags = BodyFlags::Kinematic;
    PhysicsActor& platform = *m_Scene->CreateActor({.body = &body});
    platform.CreateShape({.kind = ShapeKind::Box, .halfExtents = {5, 0.5f, 5}});
    PhysicsActor& load = AddBody({0, 1, 0}, kUnitBox);
    Step(150);
    EXPECT_TRUE(load.IsSleeping());
    // A kinematic body that stands still doesn't count as asleep, yet it mustn't keep its load
    // awake.
    EXPECT_FALSE(platform.IsSleeping());

    platform.MoveGlobalPose({{0, 0.1f, 0}});
    Step();
    EXPECT_FALSE(load.IsSleeping());
    // The move of 0.1 within one step of 0.02 s shows as a speed of 5. The next step has no new
    // target, so the speed drops back to exactly 0.
    EXPECT_NEAR(platform.GetLinearVelocity().y, 5, 1e-3f);
    Step();
    EXPECT_EQ(platform.GetLinearVelocity().y, 0);
}

} // namespace
} // namespace Vorna

namespace Vorna {
namespace {

// Measures friction by the distance a block slides down a slope, so that the tests below can
// compare it with g (sin 20 - f cos 20) t² / 2. A block starts to slide when its friction is below
// tan 20 = 0.364; the values used lie on either side of that.
class MaterialTests : public KitFixture {
protected:
    /// How far a unit block slides down a 20 degree slope in 1.5 s.
    float Slide(const PhysicsMaterialDescription& block, const PhysicsMaterialDescription& slope)
    {
        const Quaternionf tilt = AxisAngleToQuaternion(Vector3f::kXAxis, 20 * kPi / 180);
        PhysicsActor& ground = *m_Scene->CreateActor({.globalPose = {Vector3f::kZero, tilt}});
        ground.CreateShape(
            {.kind = ShapeKind::Box, .halfExtents = {2, 0.1f, 20}, .materialIndex = m_Scene->CreateMaterial(slope)});
        // The offset is taken along the slope's normal: 0.1 for half the slab and 0.5 for half the
        // block, so they just touch. The block has the slope's tilt too and starts flat on it.
        const Vector3f start = RotateVectorByQuat(tilt, {0, 0.6f, 0});
        PhysicsBodyDescription body;
        PhysicsActor& actor = *m_Scene->CreateActor({.body = &body, .globalPose = {start, tilt}});
        actor.CreateShape({.kind = ShapeKind::Box, .materialIndex = m_Scene->CreateMaterial(block)});
        actor.UpdateMassFromShapes(0, 1);
        Step(75);
        const float slide = Magnitude(actor.GetGlobalPose().position - start);
        // Both go, so a second call in the same test starts on an empty slope and not inside the
        // last block.
        m_Scene->ReleaseActor(actor);
        m_Scene->ReleaseActor(ground);
        return slide;
    }
};

TEST_F(MaterialTests, ABlockHoldsBelowItsStaticFrictionAndSlidesWithItsDynamicOne)
{
    const PhysicsMaterialDescription holding{.dynamicFriction = 0.1f, .staticFriction = 0.5f};
    const PhysicsMaterialDescription slipping{.dynamicFriction = 0.3f, .staticFriction = 0.3f};
    // Static friction 0.5 is above tan 20 = 0.364 and holds the block, although the dynamic
    // friction of 0.1 would not.
    EXPECT_LT(Slide(holding, holding), 0.01f);
    // a = g (sin 20 - 0.3 cos 20) = 0.59, so 0.66 in 1.5 s.
    EXPECT_NEAR(Slide(slipping, slipping), 0.66f, 0.1f);
    // Once it slides, only the dynamic friction holds it back: a = g (sin 20 - 0.1 cos 20) = 2.43, so 2.7 in 1.5 s.
    const PhysicsMaterialDescription breaking{.dynamicFriction = 0.1f, .staticFriction = 0.3f};
    EXPECT_NEAR(Slide(breaking, breaking), 2.7f, 0.3f);
}

TEST_F(MaterialTests, AStrayCombineModeActsAsTheNearestOne)
{
    // The distance tells which mode was used: the maximum of 0.5 and 0.1 holds the block, while
    // the average of 0.3 gives the 0.66 of the test before.
    const PhysicsMaterialDescription slope{.dynamicFriction = 0.1f, .staticFriction = 0.1f};
    // Above the modes: the maximum, 0.5, holds the block.
    EXPECT_LT(Slide({.dynamicFriction = 0.5f, .staticFriction = 0.5f, .frictionCombine = 7}, slope), 0.01f);
    // Below them: the average, 0.3.
    EXPECT_NEAR(Slide({.dynamicFriction = 0.5f, .staticFriction = 0.5f, .frictionCombine = -4}, slope), 0.66f, 0.1f);
}

TEST_F(MaterialTests, AnisotropicFrictionActsAlongItsDirectionOnly)
{
    // The slope runs downhill along the block's Z axis; along its direction the block has friction 0.1, else 0.5.
    const PhysicsMaterialDescription slope{.dynamicFriction = 0.5f, .staticFriction = 0.5f};
    PhysicsMaterialDescription block{.dynamicFriction = 0.5f,
                                     .staticFriction = 0.5f,
                                     .dynamicFriction2 = 0.1f,
                                     .staticFriction2 = 0.1f,
                                     .anisotropyDirection = {1, 0, 0},
                                     .flags = MaterialFlags::Anisotropic};
    // The direction X lies across the slope, so the weak second friction has no part in holding
    // the block; downhill the 0.5 of both sides applies, above tan 20.
    EXPECT_LT(Slide(block, slope), 0.01f);
    // The two second frictions average to 0.3 down the slope.
    block.anisotropyDirection = {0, 0, 1};
    EXPECT_NEAR(Slide(block, slope), 0.66f, 0.1f);
}

TEST_F(MaterialTests, ABallReboundsAtTheCombinedBounciness)
{
    m_Kit->SetParameter(PhysicsParameter::BounceThreshold, -1);
    const uint16_t bouncy = m_Scene->CreateMaterial({.restitution = 0.8f, .restitutionCombine = 3});
    AddStaticBox({0, -0.5f, 0}, {10, 0.5f, 10});
    PhysicsActor& ball = AddBody({0, 3, 0}, {.kind = ShapeKind::Sphere, .radius = 0.5f, .materialIndex = bouncy});
    float down = 0, up = 0;
    // The ball falls 2.5 and lands after about 0.71 s at a speed of about 7. The 1.2 s watched
    // here end before a second landing, so the two maxima belong to the same bounce.
    for (int i = 0; i < 60; ++i) {
        Step();
        down = std::max(down, -ball.GetLinearVelocity().y);
        up = std::max(up, ball.GetLinearVelocity().y);
    }
    // The ratio of the speeds after and before the bounce is the restitution itself, so the drop
    // height doesn't matter.
    EXPECT_NEAR(up / down, 0.8f, 0.05f);
}

} // namespace
} // namespace Vorna

/*
 * Runs small scenes through the physics kit and checks what the body component, its transform and
 * the kit then report. A test builds its objects with the fixture's MakeBody and MakeBox, changes
 * them through setters or the hierarchy, advances with Step, and compares the results, mostly
 * within a tolerance. The expected figures rest on a fixed step of 0.02 seconds, so ten steps at a
 * speed of 1 cover 0.2. Poses go both ways between transform and body, which is why some tests
 * read PositionOf and body.GetPosition side by side. The last tests cover the manager's settings
 * and the order in which poses are written back.
 */
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"
#include "Tests/Runtime/Serialize/Streams.h"

#include <algorithm>

namespace Vorna {
namespace {

using RigidbodyTests = PhysicsFixture;

TEST_F(RigidbodyTests, ABoxDroppedOnAFloorRestsSleepsAndWakesWhenTheFloorGoes)
{
    // The floor is 1 thick and centred at -0.5, so its top lies at y = 0 and the box, 1 high,
    // comes to rest with its centre at 0.5.
    GameObject& floor = MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& box = MakeBody("Box", {0, 2, 0});
    Step(150);
    EXPECT_NEAR(PositionOf(box).y, 0.5f, 0.03f);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    EXPECT_TRUE(body.IsSleeping());

    floor.Deactivate();
    // Checked before the next step: taking the floor away has to wake the body itself, since a
    // sleeping body would go on hanging in the air.
    EXPECT_FALSE(body.IsSleeping());
    // Ten steps are 0.2 s. A fall at 9.81 covers about 0.2 in that time, which takes the centre
    // from 0.5 to about 0.3, clear of the 0.4 limit.
    Step(10);
    EXPECT_LT(PositionOf(box).y, 0.4f);
}

TEST_F(RigidbodyTests, AnLOfTwoBoxesTurnsAboutItsTrueCentreOfMass)
{
    // A 2 x 1 x 1 box on the body, a 1 x 2 x 1 box on a child standing on its right end.
    GameObject& body = MakeBody("L", {0, 0, 0}, {2, 1, 1});
    // The first box spans x from -1 to 1 and y up to 0.5. The leg spans x from 0 to 1 and y from
    // 0.5 to 2.5, so the two touch without overlapping.
    MakeBox("Leg", {0.5f, 1.5f, 0}, {1, 2, 1}, &body);
    Rigidbody& rigidbody = *body.QueryComponent<Rigidbody>();
    // Both boxes have a volume of 2, so the mass of 4 splits evenly. The common centre is then
    // halfway between (0, 0) and (0.5, 1.5), which is (0.25, 0.75).
    rigidbody.SetMass(4);
    const Vector3f center = rigidbody.GetCenterOfMass();
    EXPECT_NEAR(center.x, 0.25f, 1e-4f);
    EXPECT_NEAR(center.y, 0.75f, 1e-4f);
    // About Z, each box of mass 2 has 2/12 (4 + 1) of its own and 2 x 0.625 carried to the common centre.
    const Vector3f inertia = rigidbody.GetInertiaTensor();
    // Each box centre lies 0.25 and 0.75 from the common centre, and 0.0625 + 0.5625 = 0.625. The
    // sum is about 4.17. The other principal moments come to about 3.67 and 1.17, so taking the
    // largest finds the one about Z in whatever order the kit returns them.
    EXPECT_NEAR(std::max({inertia.x, inertia.y, inertia.z}), 2 * (10.0f / 12 + 1.25f), 1e-3f);

    // Spun in empty space, the centre of mass stays where it is.
    manager.SetGravity(Vector3f::kZero);
    // The centre of mass is not at the transform's origin, so a body that turned about its origin
    // instead would swing the centre away and fail the comparison below.
    rigidbody.SetAngularVelocity({0, 0, 3});
    const Vector3f before = rigidbody.GetWorldCenterOfMass();
    Step(20);
    const Vector3f after = rigidbody.GetWorldCenterOfMass();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    // Guards against a body that did not turn at all, whose centre would stay put as well.
    // Undamped, 3 rad/s for 0.4 s is 1.2 rad, and sin(0.6) is about 0.56.
    EXPECT_GT(std::abs(body.QueryComponent<Transform>()->GetRotation().z), 0.3f);
}

TEST_F(RigidbodyTests, AChildColliderJoinsTheBodyAndLeavesWithIt)
{
    GameObject& body = MakeBody("Body", {0, 0, 0});
    GameObject& child = MakeBox("Child", {3, 0, 0}, Vector3f::kOne, &body);
    auto& collider = *child.QueryComponent<BoxCollider>();
    EXPECT_EQ(collider.GetAttachedRigidbody(), body.QueryComponent<Rigidbody>());
    // The shape sits on the parent's actor, so the child's offset has to show up in the shape's
    // local pose.
    EXPECT_NEAR(collider.GetShape()->GetLocalPose().position.x, 3, 1e-5f);

    // Its shape on the body's actor keeps the child's own material, layer and trigger flag.
    PhysicMaterial& rubber = MakeObject<PhysicMaterial>();
    collider.SetMaterial(&rubber);
    child.SetLayer(8);
    collider.SetIsTrigger(true);
    const PhysicsShape& shape = *collider.GetShape();
    EXPECT_EQ(&shape.GetActor(), body.QueryComponent<Rigidbody>()->GetActor());
    EXPECT_EQ(shape.GetMaterialIndex(), rubber.GetMaterialIndex());
    EXPECT_EQ(shape.GetGroup(), 8);
    EXPECT_EQ(shape.GetFlags() & ShapeFlags::Trigger, ShapeFlags::Trigger);
    // The trigger flag belongs to one shape. The body's own box shares the actor and must stay
    // solid.
    EXPECT_EQ(body.QueryComponent<BoxCollider>()->GetShape()->GetFlags() & ShapeFlags::Trigger, ShapeFlags::None);

    // Without the body's game object, the child's collider stands on its own.
    body.Deactivate();
    // The child is activated while the body's object stays inactive, so the collider has to look
    // for its body again and accept that there is none to join.
    child.Activate();
    EXPECT_EQ(collider.GetAttachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTests, DeactivatedAndActivatedBodyKeepsItsVelocity)
{
    GameObject& box = MakeBody("Box", {0, 10, 0});
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({1, 2, 3});
    // Deactivation takes the body out of the scene, so the velocity has to be carried over to the
    // activated body. No step runs in between, so 2 must come back unchanged.
    box.Deactivate();
    EXPECT_FALSE(body.IsInMainScene());
    box.Activate();
    EXPECT_TRUE(body.IsInMainScene());
    EXPECT_FLOAT_EQ(body.GetVelocity().y, 2);
}

TEST_F(RigidbodyTests, AKinematicBodyMovedByItsTransformKeepsTheTransformsPose)
{
    GameObject& box = MakeBody("Box", {0, 0, 0});
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    box.QueryComponent<Transform>()->SetPosition({5, 0, 0});
    // Several steps pass so that a pose written back from the kit would have had the chance to
    // overwrite the one set on the transform.
    Step(3);
    EXPECT_FLOAT_EQ(PositionOf(box).x, 5);
    EXPECT_FLOAT_EQ(body.GetPosition().x, 5);
    // On a dynamic body of mass 1 this force would add 20 to the speed within one step. A
    // kinematic body has to ignore it.
    body.AddForce({1000, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(body.GetPosition().x, 5);
}

TEST_F(RigidbodyTests, InterpolationShowsAPoseBetweenStepsAndATeleportUnblended)
{
    GameObject& box = MakeBody("Box", {0, 0, 0});
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);
    body.SetVelocity({1, 0, 0});
    // Five steps at a speed of 1 bring the body to about 0.1, while the transform still shows
    // about 0.08.
    Step(5);
    // Each frame lasts a step here: the frame falls on a step, so it shows the pose from before that step.
    EXPECT_NEAR(PositionOf(box).x, body.GetPosition().x - 0.02f, 1e-4f);

    // The next frame shows the new place, not a blend from the old one.
    body.SetPosition({10, 0, 0});
    // The velocity is still 1, so this step carries the body on to about 10.02. The transform runs
    // one step behind and shows 10, provided that the teleport also replaced the remembered pose.
    Step();
    EXPECT_NEAR(PositionOf(box).x, 10, 1e-4f);

    // Half a step on, a teleport shows at once, and is left alone until the next step rather than blended towards.
    s_RealTime += 0.01;
    GetTimeManager().Update();
    EXPECT_FALSE(GetTimeManager().StepFixed());
    body.SetPosition({20, 0, 0});
    EXPECT_NEAR(PositionOf(box).x, 20, 1e-4f);
    // Updating the manager is what writes interpolated poses to the transforms, so this call would
    // pull the box back if the old pose were still blended in.
    manager.Update();
    EXPECT_NEAR(PositionOf(box).x, 20, 1e-4f);
}

TEST_F(RigidbodyTests, EverySetterButTheInterpolationMarksTheBodyDirty)
{
    Rigidbody& body = *MakeBody("Box", {0, 0, 0}).QueryComponent<Rigidbody>();
    // The lambdas capture nothing and so convert to plain function pointers. The text names the
    // failing setter in the output. The setters run in this order on one body, so later ones meet
    // a body that is already kinematic with its rotation frozen.
    const std::pair<const char*, void (*)(Rigidbody&)> kSetters[] = {
        {"velocity", [](Rigidbody& b) { b.SetVelocity({1, 0, 0}); }},
        {"angular velocity", [](Rigidbody& b) { b.SetAngularVelocity({1, 0, 0}); }},
        {"mass", [](Rigidbody& b) { b.SetMass(2); }},
        {"density", [](Rigidbody& b) { b.SetDensity(2); }},
        {"drag", [](Rigidbody& b) { b.SetDrag(1); }},
        {"angular drag", [](Rigidbody& b) { b.SetAngularDrag(1); }},
        {"gravity", [](Rigidbody& b) { b.SetUseGravity(false); }},
        {"kinematic", [](Rigidbody& b) { b.SetIsKinematic(true); }},
        {"frozen rotation", [](Rigidbody& b) { b.SetFreezeRotation(true); }},
        {"centre of mass", [](Rigidbody& b) { b.SetCenterOfMass({0, 1, 0}); }},
        {"inertia", [](Rigidbody& b) { b.SetInertiaTensor({1, 1, 1}); }},
        {"inertia rotation", [](Rigidbody& b) { b.SetInertiaTensorRotation(Quaternionf::kIdentity); }},
        {"detect collisions", [](Rigidbody& b) { b.SetDetectCollisions(false); }},
        {"cone friction", [](Rigidbody& b) { b.SetUseConeFriction(false); }},
        {"position", [](Rigidbody& b) { b.SetPosition({1, 0, 0}); }},
        {"rotation", [](Rigidbody& b) { b.SetRotation(Quaternionf::kIdentity); }},
        {"move position", [](Rigidbody& b) { b.MovePosition({2, 0, 0}); }},
        {"move rotation", [](Rigidbody& b) { b.MoveRotation(Quaternionf::kIdentity); }},
        {"solver iterations", [](Rigidbody& b) { b.SetSolverIterationCount(8); }},
        {"sleep velocity", [](Rigidbody& b) { b.SetSleepVelocity(0.2f); }},
        {"sleep angular velocity", [](Rigidbody& b) { b.SetSleepAngularVelocity(0.2f); }},
        {"maximum angular velocity", [](Rigidbody& b) { b.SetMaxAngularVelocity(5); }},
    };
    for (const auto& [name, set] : kSetters) {
        // Without clearing, the mark left by one setter would hide that the next one leaves none.
        body.ClearDirty();
        set(body);
        EXPECT_TRUE(body.IsDirty()) << name;
    }
    body.ClearDirty();
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);
    EXPECT_FALSE(body.IsDirty());
}

TEST_F(RigidbodyTests, ChangingTheInterpolationModeBlendsFromNoStalePose)
{
    GameObject& box = MakeBody("Box", {0, 0, 0});
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetInterpolation(RigidbodyInterpolation::Extrapolate);
    body.SetVelocity({1, 0, 0});
    Step(5);
    // Extrapolation kept no previous pose; blending from it would show a pose near the origin.
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);
    // Updates the transform without a step. The body is at about 0.1, so a limit of 0.05 tells its
    // real pose from a blend that starts at the origin.
    manager.Update();
    EXPECT_GT(PositionOf(box).x, 0.05f);
}

TEST_F(RigidbodyTests, APointOfTheBodyIsPlacedInTheBodysFrameWithoutItsScale)
{
    GameObject& box = MakeBody("Box", {0, 0, 0});
    // If the scale were applied, the point would lie 2 out and move at 2 instead of 1.
    box.QueryComponent<Transform>()->SetLocalScale({2, 2, 2});
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetAngularVelocity({0, 1, 0});
    // One unit out along the body's X axis, turning at 1 about Y.
    EXPECT_NEAR(Magnitude(body.GetRelativePointVelocity({1, 0, 0})), 1, 1e-4f);
}

TEST_F(RigidbodyTests, AConstantForcePushesAlongTheBodysOwnAxesUnlessItIsKinematic)
{
    GameObject& box = MakeBody("Box", {0, 0, 0});
    box.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f::kYAxis, kPi / 2));
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    // A force of 1 on a mass of 1 over ten steps of 0.02 gives a speed of 0.2. The tolerance of
    // 0.03 leaves room for one step more or less.
    AttachComponent<ConstantForce>(box).m_RelativeForce = {0, 0, 1};
    Step(10);
    // Turned a quarter about Y, the body's forward axis is the world's X.
    EXPECT_NEAR(body.GetVelocity().x, 0.2f, 0.03f);
    EXPECT_NEAR(body.GetVelocity().z, 0, 1e-4f);

    // The constant force is still attached, so the exact comparison below shows that it no longer
    // moves the body.
    body.SetIsKinematic(true);
    const Vector3f position = body.GetPosition();
    Step(10);
    EXPECT_EQ(body.GetPosition(), position);
}

TEST_F(RigidbodyTests, AnExplosionPushesAwayWithItsFalloffAndStraightUpFromWithin)
{
    struct Case {
        Vector3f at;
        float radius;
        Vector3f velocity;
    };
    // The box reaches 0.5 from the origin, so an explosion at x = 3 is 2.5 from its nearest face.
    // With a radius of 5 the share is 1 - 2.5 / 5 = 0.5, which turns 10 into 5. With a radius of 2
    // nothing is left.
    const Case cases[] = {
        {{3, 0, 0}, 0, {-10, 0, 0}}, // no radius: the whole force
        {{3, 0, 0}, 5, {-5, 0, 0}},  // 2.5 from the nearest face
        {{3, 0, 0}, 2, {0, 0, 0}},   // out of reach
        {{0, 0, 0}, 5, {0, 10, 0}},  // from within the bounds: upwards
    };
    for (const Case& c : cases) {
        GameObject& box = MakeBody("Box", {0, 0, 0});
        Rigidbody& body = *box.QueryComponent<Rigidbody>();
        // VelocityChange leaves the mass out of it, and the velocity is read without a step, so
        // gravity does not enter either.
        body.AddExplosionForce(10, c.at, c.radius, 0, ForceMode::VelocityChange);
        EXPECT_NEAR(Magnitude(body.GetVelocity() - c.velocity), 0, 1e-4f) << c.at.x << " " << c.radius;
        DestroyObject(&box);
    }
}

TEST_F(RigidbodyTests, SettingsThatTheKitKeepsSquaredOrNegatedReadBackAsSet)
{
    // The kit holds the square, 4, so the sign is lost and the value reads back as 2.
    manager.SetSleepVelocity(-2);
    EXPECT_FLOAT_EQ(manager.GetSleepVelocity(), 2);
    manager.SetBounceThreshold(2);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->GetParameter(PhysicsParameter::BounceThreshold), -2);
    EXPECT_FLOAT_EQ(manager.GetBounceThreshold(), 2);
    // The count is clamped to the range from 1 to 100, so 0 becomes 1 and 500 becomes 100.
    manager.SetSolverIterationCount(0);
    EXPECT_EQ(manager.GetSolverIterationCount(), 1);
    manager.SetSolverIterationCount(500);
    EXPECT_EQ(manager.GetSolverIterationCount(), 100);
}

TEST_F(RigidbodyTests, StoredSettingsGoToTheKitAndThoseNotStoredKeepItsValues)
{
    // This setting is left out of the stored fields below, so reading them must not reset it.
    manager.SetSleepVelocity(0.3f);
    Vector3f gravity{0, -3, 0};
    float bounceThreshold = 4, sleepAngularVelocity = 0.5f;
    int32_t solverIterationCount = 500;
    // The fields are matched by name, so the spelling here has to agree with the one the manager
    // reads. The values must arrive converted as the setters would convert them: 4 negated, 0.5
    // squared to 0.25, and 500 clamped to 100.
    ReadStoredFields(
        "PhysicsManager",
        [&](auto& transfer) {
            transfer.Transfer(gravity, "m_Gravity");
            transfer.Transfer(bounceThreshold, "m_BounceTreshold");
            transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
            transfer.Transfer(solverIterationCount, "m_SolverIterationCount");
        },
        manager);
    EXPECT_EQ(manager.GetGravity(), gravity);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->GetParameter(PhysicsParameter::BounceThreshold), -4);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->GetParameter(PhysicsParameter::SleepAngularVelocitySquared), 0.25f);
    EXPECT_FLOAT_EQ(manager.GetSleepVelocity(), 0.3f);
    EXPECT_EQ(manager.GetSolverIterationCount(), 100);
}

TEST_F(RigidbodyTests, ATooDeepHierarchyIsWrittenBackInTheLastBucket)
{
    LogCapture log;
    Transform* parent = nullptr;
    // Builds a chain of 70 nested transforms. The first gets a null parent and so becomes the
    // root.
    for (int i = 0; i < 70; ++i) {
        Transform& link = *MakeGameObject<Transform>().QueryComponent<Transform>();
        link.SetParent(parent);
        parent = &link;
    }
    GameObject& deep = MakeBody("Deep", {0, 0, 0});
    deep.QueryComponent<Transform>()->SetParent(parent);
    // The body was activated while it had no parent. Activating it again makes it work out its
    // depth under the chain, which is when the message is logged.
    deep.Deactivate();
    deep.Activate();
    EXPECT_TRUE(log.Contains("Too deep hierarchy to perform rigidbody ordering"));
    Step(5);
    // A body left out of the write-back would still fall in the kit, but its transform would stay
    // at 0.
    EXPECT_LT(PositionOf(deep).y, 0);
}

} // namespace
} // namespace Vorna

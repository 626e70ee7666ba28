/*
 * Checks each joint component by its effects: a test builds bodies with the fixture, sets values
 * on a joint and then reads back the description that the kit joint holds. Values set in degrees
 * are therefore compared in the kit's radians, and ranges in the kit's order. The tests also
 * follow a kit joint through its life as bodies are deactivated, reconnected or broken off, when
 * it can be absent, unbound or made again. Actor 0 and actor 1 in a description are the two sides
 * of the joint, and a null actor 1 stands for the world.
 */
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"

#include <numbers>

namespace Vorna {
namespace {

// Degrees times this give radians, so 30 degrees is about 0.5236.
constexpr float kRadian = std::numbers::pi_v<float> / 180;

class JointTests : public PhysicsFixture {
protected:
    // The null test comes first, so a joint without a kit joint fails the expectation without
    // being dereferenced. The expectation doesn't end the test: the caller then goes on with a
    // description that was never filled in.
    template <class Description> static Description Saved(const Joint& joint)
    {
        Description description;
        EXPECT_TRUE(joint.GetKitJoint() && joint.GetKitJoint()->SaveToDescription(description));
        return description;
    }

    // The game object must have a Rigidbody, as the query's result is used unchecked. A body
    // without an actor counts as outside the scene.
    static bool IsInMainScene(const GameObject& gameObject)
    {
        const Rigidbody* body = gameObject.QueryComponent<Rigidbody>();
        return body->GetActor() && &body->GetActor()->GetScene() == GetPhysicsScene();
    }
};

TEST_F(JointTests, AHingeGivesTheKitItsValuesInRadiansAndItsFlagsInPlace)
{
    GameObject& door = MakeBody("Door", {0, 1, 0});
    HingeJoint& hinge = *AddComponent<HingeJoint>(door);
    auto revolute = Saved<RevoluteJointDescription>(hinge);
    EXPECT_EQ(revolute.maxForce, kUnbreakable);
    EXPECT_EQ(revolute.maxTorque, kUnbreakable);
    EXPECT_EQ(revolute.flags, RevoluteJointFlags::None);
    EXPECT_EQ(revolute.actor[1], nullptr);

    // The range is given backwards on purpose. The kit must get -30 as its low end, and each
    // bounce has to travel with its own limit, so the low end's restitution is 0.2 and not 0.1.
    hinge.SetLimits({.min = 30, .minBounce = 0.1f, .max = -30, .maxBounce = 0.2f});
    hinge.SetMotor({.targetVelocity = 90, .force = 5});
    // Kept to show that switching the spring on changes the existing kit joint and doesn't replace
    // it.
    PhysicsJoint* live = hinge.GetKitJoint();
    hinge.SetUseSpring(true);
    EXPECT_EQ(hinge.GetKitJoint(), live);
    revolute = Saved<RevoluteJointDescription>(hinge);
    // Limits and a motor have been given values by now, yet only the spring flag is set: giving
    // values doesn't switch their use on.
    EXPECT_EQ(revolute.flags, RevoluteJointFlags::SpringEnabled);
    EXPECT_FLOAT_EQ(revolute.limit.low.value, -30 * kRadian);
    EXPECT_EQ(revolute.limit.low.restitution, 0.2f);
    EXPECT_FLOAT_EQ(revolute.limit.high.value, 30 * kRadian);
    // 90 degrees a second is half of pi in radians.
    EXPECT_EQ(revolute.motor.velocityTarget, 1.5707964f);

    // Infinity stays as stored for the value not being set.
    hinge.SetBreakForce(100);
    revolute = Saved<RevoluteJointDescription>(hinge);
    EXPECT_EQ(revolute.maxForce, 100);
    EXPECT_EQ(revolute.maxTorque, std::numeric_limits<float>::infinity());

    door.Deactivate();
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
    // With no kit joint to ask, the angle reads as zero.
    EXPECT_EQ(hinge.GetAngle(), 0);
}

TEST_F(JointTests, ASpringJointOrdersItsRangeForTheKitAndKeepsItsOwn)
{
    GameObject& bob = MakeBody("Bob", {0, 1, 0});
    SpringJoint& spring = *AddComponent<SpringJoint>(bob);
    EXPECT_EQ(spring.GetMaxDistance(), 0.5f);
    // Leaves the minimum at 2 above a maximum of 1. The kit sees the pair sorted as 1 and 2, while
    // the component still reports the 2 it was given.
    spring.SetMinDistance(2);
    spring.SetMaxDistance(1);
    const auto distance = Saved<DistanceJointDescription>(spring);
    EXPECT_EQ(distance.minDistance, 1);
    EXPECT_EQ(distance.maxDistance, 2);
    EXPECT_EQ(distance.flags, DistanceJointFlags::MaxDistanceEnabled | DistanceJointFlags::MinDistanceEnabled |
                                  DistanceJointFlags::SpringEnabled);
    EXPECT_EQ(spring.GetMinDistance(), 2);
}

TEST_F(JointTests, AJointToABodyOfAnInactiveGameObjectHangsFromTheWorld)
{
    GameObject& body = MakeBody("Body", {0, 0, 0});
    GameObject& other = MakeBody("Other", {2, 0, 0});
    other.Deactivate();
    FixedJoint& joint = *AddComponent<FixedJoint>(body);
    joint.SetConnectedBody(other.QueryComponent<Rigidbody>());
    const auto d6 = Saved<D6JointDescription>(joint);
    EXPECT_EQ(d6.actor[1], nullptr);
    EXPECT_EQ(d6.twistMotion, JointMotion::Locked);
    EXPECT_FALSE(IsInMainScene(other));

    // Once it is active, the same body is joined anew; its actor going unbinds the kit joint.
    other.Activate();
    // Setting the body that is already set must not be skipped as no change, since this call is
    // what joins the joint to the new actor.
    joint.SetConnectedBody(other.QueryComponent<Rigidbody>());
    EXPECT_EQ(Saved<D6JointDescription>(joint).actor[1], other.QueryComponent<Rigidbody>()->GetActor());
    other.Deactivate();
    // The kit joint outlives the other actor, in the unbound state, so the pointer can still be
    // followed here.
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    EXPECT_EQ(joint.GetKitJoint()->GetState(), JointState::Unbound);
    // The simulation has to run with the unbound joint still present.
    Step(3);
    // An empty pointer ties the joint to the world, which makes it simulate again.
    joint.SetConnectedBody(PPtr<Rigidbody>());
    EXPECT_EQ(joint.GetKitJoint()->GetState(), JointState::Simulating);
}

TEST_F(JointTests, AJointLeftWithoutItsConnectedBodyTakesNewValuesQuietly)
{
    // The connected body's actor goes with its game object; the joint acts no more until it is made again, and
    // values set meanwhile wait for that without the kit refusing a joint that has no actors.
    GameObject& body = MakeBody("Body", {0, 0, 0});
    GameObject& other = MakeBody("Other", {0, 2, 0});
    HingeJoint& hinge = *AddComponent<HingeJoint>(body);
    SpringJoint& spring = *AddComponent<SpringJoint>(body);
    CharacterJoint& limb = *AddComponent<CharacterJoint>(body);
    for (Joint* joint : std::initializer_list<Joint*>{&hinge, &spring, &limb})
        joint->SetConnectedBody(other.QueryComponent<Rigidbody>());
    other.Deactivate();
    // Starts after the deactivation, so that only messages from the setters below are counted.
    LogCapture log;
    for (Joint* joint : std::initializer_list<Joint*>{&hinge, &spring, &limb}) {
        ASSERT_EQ(joint->GetKitJoint()->GetState(), JointState::Unbound);
        joint->SetAnchor({0, 0.5f, 0});
        joint->SetAxis({0, 1, 0});
    }
    spring.SetMaxDistance(1);
    spring.SetDamper(0.5f);
    limb.SetSwing1Limit({.limit = 60});
    limb.SetSwingAxis({0, 0, 1});
    EXPECT_EQ(log.GetMessages(), std::vector<std::string>());

    // Made again, the joint takes every value stored meanwhile.
    spring.SetConnectedBody(PPtr<Rigidbody>());
    const auto distance = Saved<DistanceJointDescription>(spring);
    EXPECT_EQ(distance.maxDistance, 1);
    EXPECT_EQ(distance.spring.damper, 0.5f);
    EXPECT_NEAR(distance.localAnchor[0].y, 0.5f, 1e-5f);
}

TEST_F(JointTests, ACharacterJointStartsLimitedAndTargetsTheBodysRotation)
{
    GameObject& limb = MakeBody("Limb", {0, 0, 0});
    const Quaternionf turned = AxisAngleToQuaternion({0, 1, 0}, 0.5f);
    limb.QueryComponent<Transform>()->SetRotation(turned);
    CharacterJoint& joint = *AddComponent<CharacterJoint>(limb);
    const auto d6 = Saved<D6JointDescription>(joint);
    EXPECT_FLOAT_EQ(d6.twistLimit.low.value, -20 * kRadian);
    EXPECT_FLOAT_EQ(d6.twistLimit.high.value, 70 * kRadian);
    EXPECT_FLOAT_EQ(d6.swing1Limit.value, 40 * kRadian);
    EXPECT_EQ(d6.swing2Limit.value, 0);
    EXPECT_EQ(d6.xMotion, JointMotion::Locked);
    EXPECT_EQ(d6.swing1Motion, JointMotion::Limited);
    EXPECT_EQ(d6.slerpDrive.type, JointDriveType::None);
    // The dot product of two unit quaternions is 1 when they are the same rotation, so the target
    // starts as the body's own rotation and not as identity.
    EXPECT_NEAR(Dot(joint.GetTargetRotation(), turned), 1, 1e-5f);

    limb.Deactivate();
    // Without a kit joint the new target doesn't take hold. Identity against a turn of 0.5 radians
    // would give cos(0.25), about 0.969, far outside the tolerance.
    joint.SetTargetRotation(Quaternionf::kIdentity);
    EXPECT_NEAR(Dot(joint.GetTargetRotation(), turned), 1, 1e-5f);
}

TEST_F(JointTests, LoadedLimitsAreClampedAndABodyJoinedToItselfLetGo)
{
    GameObject& limb = MakeBody("Limb", {0, 0, 0});
    CharacterJoint& joint = *AddComponent<CharacterJoint>(limb);
    joint.SetSwing1Limit({.limit = 200});
    joint.SetLowTwistLimit({.limit = -270});
    // Set by a script, the own body is refused by the kit, which leaves no joint.
    joint.SetConnectedBody(limb.QueryComponent<Rigidbody>());
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    // Called directly, without a real load. It brings 200 down to 180 and -270 up to -180, and
    // clears the connection of the body to itself, which then reads as instance 0.
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetSwing1Limit().limit, 180);
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -180);
    EXPECT_EQ(joint.GetConnectedBody().GetInstanceID(), 0);
}

TEST_F(JointTests, AConfigurableJointInWorldSpaceKeepsItsFramesWhenMadeAgain)
{
    // Turned a quarter about y, so that its local frames differ from the world's.
    GameObject& body = MakeBody("Body", {0, 0, 0});
    GameObject& other = MakeBody("Other", {0, 0, 3});
    body.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion({0, 1, 0}, std::numbers::pi_v<float> / 2));
    ConfigurableJoint& joint = *AddComponent<ConfigurableJoint>(body);
    joint.SetAxis({0, 0, 1});
    // The anchor is in the body's own space even when the axes are in world space, so it comes
    // back as x = 1 on the body's side.
    joint.SetAnchor({1, 0, 0});
    joint.SetConnectedBody(other.QueryComponent<Rigidbody>());
    joint.SetConfiguredInWorldSpace(true);
    const auto made = Saved<D6JointDescription>(joint);
    // The own body is the kit's second actor, and its axis is the world's z axis seen from it.
    EXPECT_EQ(made.actor[1], body.QueryComponent<Rigidbody>()->GetActor());
    // The quarter turn takes the body's x axis to the world's -z, so the world's z is -x for the
    // body. The other body isn't turned and sees plain z.
    EXPECT_NEAR(made.localAxis[1].x, -1, 1e-5f);
    EXPECT_NEAR(made.localAxis[0].z, 1, 1e-5f);
    EXPECT_NEAR(made.localAnchor[1].x, 1, 1e-5f);

    // Makes the joint a second time from the same settings. The frames are compared exactly, so
    // converting already converted axes once more would show.
    joint.SetConnectedBody(other.QueryComponent<Rigidbody>());
    const auto again = Saved<D6JointDescription>(joint);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(again.localAxis[side], made.localAxis[side]);
        EXPECT_EQ(again.localAnchor[side], made.localAnchor[side]);
    }

    // A new anchor moves the anchors only; the axes stay on their sides.
    joint.SetAnchor({2, 0, 0});
    const auto moved = Saved<D6JointDescription>(joint);
    EXPECT_NEAR(moved.localAnchor[1].x, 2, 1e-5f);
    EXPECT_EQ(moved.localAxis[0], made.localAxis[0]);
    EXPECT_EQ(moved.localAxis[1], made.localAxis[1]);
}

TEST_F(JointTests, SwitchingWorldSpaceOnAnInactiveJointOnlyStoresIt)
{
    GameObject& body = MakeBody("Body", {0, 0, 0});
    ConfigurableJoint& joint = *AddComponent<ConfigurableJoint>(body);
    // Has to come before the switch, so that the flag is set while there is no kit joint to
    // rebuild.
    body.Deactivate();
    joint.SetConfiguredInWorldSpace(true);
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    EXPECT_FALSE(IsInMainScene(body));
    body.Activate();
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    // The own body as second actor shows that the stored flag was used on activation, here with no
    // connected body at all.
    EXPECT_EQ(Saved<D6JointDescription>(joint).actor[1], body.QueryComponent<Rigidbody>()->GetActor());
}

TEST_F(JointTests, TorqueAloneBreaksAJointAndRemovesItInThatStep)
{
    // Leaves the force and torque below as the only loads the test puts on the joint.
    manager.SetGravity(Vector3f::kZero);
    GameObject& body = MakeBody("Body", {0, 0, 0});
    FixedJoint& joint = *AddComponent<FixedJoint>(body);
    joint.SetBreakTorque(5);
    // Asks whether the joint still exists without touching it; the plain reference must not be
    // used once the joint has broken.
    const PPtr<FixedJoint> watched(&joint);
    Rigidbody& rigidbody = *body.QueryComponent<Rigidbody>();
    // The break force was never set, so even this strong push must leave the joint whole.
    rigidbody.AddForce({2000, 0, 0});
    Step();
    EXPECT_TRUE(watched.IsValid());
    // Far above the break torque of 5. One step must remove both the component and the kit's
    // joint.
    rigidbody.AddTorque({0, 200, 0});
    Step();
    EXPECT_FALSE(watched.IsValid());
    EXPECT_EQ(body.QueryComponent<Joint>(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->GetJointCount(), 0u);
}

} // namespace
} // namespace Vorna

/*
 * Checks how a wheel collider hands its settings to the kit's wheel, and what it reports without a
 * shape, in the air and on the ground. MakeWheel hangs the wheel on a child of a car body. Torques
 * and steering are kept on the shape alone, so they last no longer than the object stays active.
 */
#include "Runtime/Dynamics/WheelCollider.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"

#include <cmath>

namespace Vorna {
namespace {

class WheelColliderTests : public PhysicsFixture {
protected:
    /// A wheel on a body, the wheel's transform scaled as given.
    WheelCollider& MakeWheel(const Vector3f& scale = Vector3f::kOne)
    {
        GameObject& body = MakeBody("Car", {0, 5, 0}, {2, 0.5f, 4});
        GameObject& wheelObject = MakeGameObject<Transform>("Wheel");
        Transform& transform = *wheelObject.QueryComponent<Transform>();
        transform.SetParent(body.QueryComponent<Transform>());
        transform.SetLocalScale(scale);
        // Attached last, so that the parent body and the scale are already in place when the shape
        // is made.
        return AttachComponent<WheelCollider>(wheelObject);
    }
};

TEST_F(WheelColliderTests, TheKitWheelTakesTheScaledAndConvertedSettings)
{
    // Y is scaled differently from X and Z to show which axis counts: 2 and 0.2 follow the Y
    // scale, where another axis would give 3 and 0.3.
    WheelCollider& wheel = MakeWheel({3, 2, 3});
    const PhysicsWheel& kit = *wheel.GetShape()->GetWheel();
    EXPECT_FLOAT_EQ(kit.GetRadius(), 2);
    EXPECT_FLOAT_EQ(kit.GetSuspensionTravel(), 0.2f);

    // A mass of 0 is raised to the minimum, 0.00001, which keeps the inverse finite at 100000.
    wheel.SetMass(0);
    EXPECT_EQ(wheel.GetMass(), kMinimumColliderSize);
    EXPECT_NEAR(kit.GetInverseWheelMass(), 100000, 0.1f);

    // The component speaks in degrees and the kit in radians: 30 degrees are 0.5236.
    wheel.SetSteerAngle(30);
    EXPECT_NEAR(kit.GetSteerAngle(), 0.5236f, 1e-4f);
    EXPECT_NEAR(wheel.GetSteerAngle(), 30, 1e-4f);

    wheel.SetSuspensionSpring({100, 10, 0.5f});
    EXPECT_EQ(kit.GetSuspension().damper, 10);
    // Forward friction goes to the longitudinal function, and the lateral one must keep its own
    // 20000.
    wheel.SetForwardFriction({2, 3, 4, 5, 6});
    EXPECT_EQ(kit.GetLongitudinalTireFunction().asymptoteValue, 5);
    EXPECT_EQ(kit.GetLateralTireFunction().extremumValue, 20000);
    EXPECT_EQ(wheel.GetShape()->GetMaterialIndex(), 2);
}

TEST_F(WheelColliderTests, TorquesAndSteeringLiveOnlyOnTheShape)
{
    WheelCollider& wheel = MakeWheel();
    wheel.SetMotorTorque(50);
    EXPECT_EQ(wheel.GetMotorTorque(), 50);
    // Removes the shape, so the three setters below have nowhere to store their values and the
    // getters return 0.
    wheel.GetGameObject().Deactivate();
    wheel.SetMotorTorque(10);
    wheel.SetBrakeTorque(10);
    wheel.SetSteerAngle(10);
    EXPECT_EQ(wheel.GetMotorTorque(), 0);
    EXPECT_EQ(wheel.GetBrakeTorque(), 0);
    EXPECT_EQ(wheel.GetSteerAngle(), 0);
    EXPECT_EQ(wheel.GetRPM(), 0);
    WheelGroundHit hit;
    // A marker: a failed query must leave the caller's record as it was.
    hit.force = 7;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    EXPECT_EQ(hit.force, 7);

    // A new shape starts from nothing, and never as a trigger.
    wheel.SetIsTrigger(true);
    wheel.GetGameObject().Activate();
    EXPECT_EQ(wheel.GetMotorTorque(), 0);
    EXPECT_FALSE(wheel.GetIsTrigger());
}

TEST_F(WheelColliderTests, AWheelOnTheGroundReportsItsHit)
{
    GameObject& floor = MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
    WheelCollider& wheel = MakeWheel();
    wheel.GetGameObject().QueryComponent<Transform>()->SetLocalPosition({0, -0.5f, 0});
    WheelGroundHit hit;
    EXPECT_FALSE(wheel.IsGrounded());
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    // The floor's top is at 0. The wheel hangs 0.5 below the car, so this lowers it from 4.5, out
    // of reach, to 0.8.
    wheel.GetGameObject().QueryComponent<Transform>()->GetParent()->SetPosition({0, 1.3f, 0});
    // Contacts come out of the simulation, so the hit is there to read only after a step.
    Step();
    ASSERT_TRUE(wheel.GetGroundHit(hit));
    EXPECT_TRUE(wheel.IsGrounded());
    EXPECT_EQ(hit.collider, floor.QueryComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(Dot(hit.forwardDirection, hit.sidewaysDirection), 0, 1e-5f);
    EXPECT_NEAR(hit.sidewaysDirection.x, 1, 1e-5f);
}

} // namespace
} // namespace Vorna

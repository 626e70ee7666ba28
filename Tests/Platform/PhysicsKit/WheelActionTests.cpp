/*
 * Checks how simulated wheels carry, drive, steer and stop a car. Two tests call the tire curve
 * directly; the others share a fixture that places a four-wheeled car above a static floor. They
 * set torques, angles or flags, advance the scene with Step, then read contacts and speeds back
 * from the wheels and the body. The inherited errors list shows whether the kit complained on the
 * way.
 */
#include "Tests/Platform/PhysicsKit/KitFixture.h"

#include <array>
#include <cmath>

namespace Vorna {
namespace {

TEST(TireFunction, RisesToTheExtremumFallsToTheAsymptoteAndKeepsTheSlipsSign)
{
    // The curve peaks at slip 1 with 20000 and levels out at slip 2 with 10000, so 1.5 gives 15000
    // and 50 still gives 10000. On the way up 0.5 gives 15000, not the 10000 of a straight line:
    // the rise flattens towards the peak.
    const PhysicsTireFunction tire{1, 20000, 2, 10000, 1};
    struct Case {
        float slip, force;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 20000}, Case{-1, -20000}, Case{1.5f, 15000}, Case{2, 10000},
                          Case{50, 10000}, Case{0.5f, 15000}}) {
        SCOPED_TRACE(c.slip);
        EXPECT_NEAR(EvaluateTireFunction(tire, c.slip), c.force, 0.5f);
    }
}

TEST(TireFunction, SlipsThatCoincideOrLieAtZeroDivideByNothing)
{
    // Both slips are 0, both are 1, or the peak alone is at 0: some stretch of the curve has no
    // width, and interpolating over it would divide by zero. The ceiling of 10 is the peak force 5
    // times the last field, 2.
    for (const PhysicsTireFunction& tire :
         {PhysicsTireFunction{0, 5, 0, 3, 2}, PhysicsTireFunction{1, 5, 1, 3, 2}, PhysicsTireFunction{0, 5, 2, 3, 2}}) {
        for (const float slip : {0.0f, 0.5f, 1.0f, 3.0f}) {
            const float force = EvaluateTireFunction(tire, slip);
            EXPECT_TRUE(std::isfinite(force));
            EXPECT_GE(force, 0);
            EXPECT_LE(force, 10);
        }
    }
}

/// A 1000 kg car of four wheels on a wide floor, driving along +Z.
class WheelActionTests : public KitFixture {
protected:
    WheelActionTests()
    {
        // Centre at -0.5 and half height 0.5 put the floor's top at y = 0, from which the tests
        // measure heights.
        AddStaticBox({0, -0.5f, 0}, {500, 0.5f, 500});
        PhysicsBodyDescription body;
        car = m_Scene->CreateActor({.body = &body, .globalPose = {{0, 1, 0}}});
        car->CreateShape({.kind = ShapeKind::Box, .halfExtents = {1, 0.25f, 2}});
        car->UpdateMassFromShapes(0, 1000);
        const PhysicsTireFunction tire{1, 20000, 2, 10000, 1};
        // The suspension's target 0.5 is a share of the travel: 0.5 * 0.3 = 0.15. The wheel's mass
        // goes in inverted, so 1 / 20 means 20 kg.
        const PhysicsWheelDescription wheel{.radius = 0.4f,
                                            .suspensionTravel = 0.3f,
                                            .suspension = {35000, 4500, 0.5f},
                                            .longitudinalTireFunction = tire,
                                            .lateralTireFunction = tire,
                                            .inverseWheelMass = 1.0f / 20,
                                            .wheelFlags =
                                                WheelFlags::LateralSlipVelocity | WheelFlags::LongitudinalSlipVelocity};
        // The front pair, at z = +1.5, comes first: steering relies on indices 0 and 1 being those
        // wheels.
        constexpr std::array<Vector3f, 4> kPlaces{{{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}}};
        for (size_t i = 0; i < 4; ++i) {
            PhysicsShape* shape = car->CreateShape(
                {.kind = ShapeKind::Wheel, .radius = 0.4f, .wheel = &wheel, .localPose = {kPlaces[i]}});
            wheels[i] = shape->GetWheel();
        }
    }

    void ForEachWheel(auto&& apply)
    {
        for (PhysicsWheel* wheel : wheels)
            apply(*wheel);
    }

    float ForwardSpeed() const { return car->GetLinearVelocity().z; }

    PhysicsActor* car = nullptr;
    std::array<PhysicsWheel*, 4> wheels{};
};

TEST_F(WheelActionTests, TheCarRestsOnItsSpringsWithEveryWheelOnTheGround)
{
    // A step lasts 0.02 s, so the car has three seconds to drop from y = 1 and stop bouncing.
    Step(150);
    // Each spring carries a quarter of the weight: compressed by 0.15 for its target, plus 9810 / 4 / 35000.
    const float compression = 0.15f + 1000 * 9.81f / 4 / 35000;
    // The compression is 0.15 + 0.07 = 0.22, which leaves the body at 0.7 - 0.22 = 0.48.
    EXPECT_NEAR(car->GetGlobalPose().position.y, 0.4f + 0.3f - compression, 0.03f);
    EXPECT_LT(Magnitude(car->GetLinearVelocity()), 0.01f);
    ForEachWheel([](PhysicsWheel& wheel) {
        PhysicsWheelContact contact;
        ASSERT_TRUE(wheel.GetContact(contact));
        EXPECT_NEAR(contact.normal.y, 1, 1e-4f);
        EXPECT_NEAR(contact.contactForce, 1000 * 9.81f / 4, 100);
        EXPECT_NEAR(Dot(contact.longitudinalDirection, contact.lateralDirection), 0, 1e-4f);
        EXPECT_NE(contact.otherShape, nullptr);
    });
    EXPECT_TRUE(errors.empty());
}

TEST_F(WheelActionTests, AcceleratesSteersAndBrakes)
{
    Step(50);
    ForEachWheel([](PhysicsWheel& wheel) { wheel.SetMotorTorque(400); });
    // A car at rest may have fallen asleep, and a sleeping body is not simulated; waking it lets
    // the torque act.
    car->WakeUp(0.4f);
    Step(150);
    const float cruising = ForwardSpeed();
    EXPECT_GT(cruising, 3);
    // Rolling without slip would make axle speed times radius equal the ground speed; the
    // tolerance leaves room for the slip that driving needs.
    EXPECT_NEAR(wheels[0]->GetAxleSpeed() * 0.4f, cruising, 0.5f);
    PhysicsWheelContact contact;
    ASSERT_TRUE(wheels[0]->GetContact(contact));
    EXPECT_GT(contact.longitudinalSlip, 0);

    // Turning the front wheels from +Z towards +X turns the car that way: about +Y.
    wheels[0]->SetSteerAngle(0.3f);
    wheels[1]->SetSteerAngle(0.3f);
    Step(20);
    EXPECT_GT(car->GetAngularVelocity().y, 0.1f);
    ASSERT_TRUE(wheels[0]->GetContact(contact));
    EXPECT_NE(contact.lateralSlip, 0);

    // A motor torque stays in force from step to step, so it has to be cleared or it would work
    // against the brakes.
    ForEachWheel([](PhysicsWheel& wheel) {
        wheel.SetSteerAngle(0);
        wheel.SetMotorTorque(0);
        wheel.SetBrakeTorque(3000);
    });
    Step(250);
    EXPECT_LT(Magnitude(car->GetLinearVelocity()), 0.05f);
    EXPECT_NEAR(wheels[0]->GetAxleSpeed(), 0, 0.05f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WheelActionTests, AWheelInTheAirSpinsUnderItsMotorAndTouchesNothing)
{
    // The wheels reach at most 0.7 below their mounts, so from y = 20 no tire force can resist the
    // motor.
    car->SetGlobalPosition({0, 20, 0});
    wheels[0]->SetMotorTorque(10);
    Step();
    PhysicsWheelContact contact;
    EXPECT_FALSE(wheels[0]->GetContact(contact));
    // A disc of 20 kg and radius 0.4: 1.6 kg m2.
    EXPECT_NEAR(wheels[0]->GetAxleSpeed(), 10 / 1.6f * 0.02f, 1e-4f);
    // No ray finds the wheel, and it gives the body no mass.
    PhysicsRaycastHit hit;
    ASSERT_TRUE(m_Scene->RaycastClosest({-0.5f, 30, 1.5f}, {0, -1, 0}, 100, ~0u, hit));
    EXPECT_NE(hit.shape->GetKind(), ShapeKind::Wheel);
    EXPECT_NEAR(car->GetMass(), 1000, 1e-3f);
}

TEST_F(WheelActionTests, NeitherATriggerNorAnActorWhoseCollisionsAreOffHoldsAWheelUp)
{
    // A slab under the car, nearer than the floor: the springs reach through it to the floor.
    for (const bool trigger : {true, false}) {
        SCOPED_TRACE(trigger);
        // The slab spans y = 0.30 to 0.40: a wheel resting on it would report a contact point near
        // 0.4 instead of 0.
        PhysicsActor& slab = *m_Scene->CreateActor({.globalPose = {{0, 0.35f, 0}}});
        PhysicsShape& shape = *slab.CreateShape({.kind = ShapeKind::Box,
                                                 .halfExtents = {5, 0.05f, 5},
                                                 .flags = trigger ? ShapeFlags::Trigger : ShapeFlags::None});
        if (!trigger)
            slab.SetActorFlags(ActorFlags::DisableCollision);
        Step(150);
        ForEachWheel([&](PhysicsWheel& wheel) {
            PhysicsWheelContact contact;
            ASSERT_TRUE(wheel.GetContact(contact));
            EXPECT_NE(contact.otherShape, &shape);
            EXPECT_NEAR(contact.point.y, 0, 1e-3f);
        });
        m_Scene->ReleaseActor(slab);
    }
    // Nor does a wheel hold up a body whose collisions are off: the car falls through the floor.
    car->SetActorFlags(ActorFlags::DisableCollision);
    car->WakeUp(0.4f);
    // One second of free fall covers nearly 5 m, ample to take the body below the floor's top.
    Step(50);
    PhysicsWheelContact contact;
    EXPECT_FALSE(wheels[0]->GetContact(contact));
    EXPECT_LT(car->GetGlobalPose().position.y, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WheelActionTests, RefusesAWheelWithoutItsDescription)
{
    EXPECT_EQ(car->CreateShape({.kind = ShapeKind::Wheel}), nullptr);
    // An inverse mass of 0 would mean an infinitely heavy wheel. It is refused like a missing
    // description: a null shape and one error each.
    const PhysicsWheelDescription broken{.inverseWheelMass = 0};
    EXPECT_EQ(car->CreateShape({.kind = ShapeKind::Wheel, .wheel = &broken}), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
} // namespace Vorna

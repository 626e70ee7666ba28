/*
 * Drives character controllers over a floor whose top lies at y = 0 and checks where they end up,
 * what they report and how they cope with being changed in the middle of a move. A test places a
 * character, calls `Move` or `SimpleMove`, and steps the physics where bodies and actors have to
 * follow. Hits come back through one static function, which passes them to the handler in
 * `s_OnHit` and answers with `s_Pushes`. That state is static and outlives a test, so the fixture
 * resets it for the next one.
 */
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"

#include <cmath>
#include <functional>

namespace Vorna {
namespace {

/// The centre of a default controller standing on the floor: half its height and its skin above it.
constexpr float kStandingCenter = 1 + 0.08f;

class CharacterControllerTests : public PhysicsFixture {
protected:
    CharacterControllerTests()
    {
        MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
        SetControllerHitMessenger(&Heard);
        s_OnHit = nullptr;
        s_Pushes = false;
        s_Hits = 0;
    }
    // Runs before the base fixture's destructor, so hits during its teardown cannot reach
    // `s_OnHit`, whose captures may refer to locals of the finished test.
    ~CharacterControllerTests() override { SetControllerHitMessenger(nullptr); }

    CharacterController& MakeCharacter(const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject<Transform>("Character");
        // Set before the controller is attached, so that the controller starts out at this
        // position.
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return AttachComponent<CharacterController>(gameObject);
    }

    static bool Heard(const ControllerColliderHit& hit)
    {
        ++s_Hits;
        if (s_OnHit)
            s_OnHit(hit);
        // Read after the handler has run, so a handler can decide about the very hit it was given.
        return s_Pushes;
    }

    static inline std::function<void(const ControllerColliderHit&)> s_OnHit;
    static inline bool s_Pushes = false;
    static inline int s_Hits = 0;
};

TEST_F(CharacterControllerTests, SimpleMoveFallsLandsAndStaysGrounded)
{
    CharacterController& character = MakeCharacter({0, 3, 0});
    int frames = 0;
    // `SimpleMove` returns whether the character is grounded. The limit keeps a fall without end
    // from hanging the test.
    while (!character.SimpleMove({0, 0, 0}) && frames < 200) {
        Step();
        ++frames;
    }
    ASSERT_LT(frames, 200);
    EXPECT_NEAR(PositionOf(character.GetGameObject()).y, kStandingCenter, 0.02f);
    // Standing still, the fall speed does not grow from frame to frame.
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_TRUE(character.SimpleMove({0, 0, 0}));
    }
    EXPECT_NEAR(character.GetVelocity().y, 0, 0.05f);
    EXPECT_NEAR(PositionOf(character.GetGameObject()).y, kStandingCenter, 0.02f);
}

TEST_F(CharacterControllerTests, InTheAirSimpleMoveKeepsTheSpeedItLeftTheGroundWith)
{
    // A ledge that ends at x = 1, two units above the floor.
    MakeBox("Ledge", {-5, 1, 0}, {12, 2, 4});
    CharacterController& character = MakeCharacter({0, 2 + kStandingCenter, 0});
    Step();
    ASSERT_TRUE(character.SimpleMove({0, 0, 0}));
    bool airborne = false;
    for (int i = 0; i < 150 && !(airborne && character.IsGrounded()); ++i) {
        Step();
        // Once off the ledge, neither a new speed nor an upward one changes the flight.
        character.SimpleMove(airborne ? Vector3f(-5, 10, 3) : Vector3f(2, 10, 0));
        // The capsule has a radius of 0.3 and so clears the edge at x = 1 from 1.3 on. Waiting for
        // 1.5 leaves a margin, and last touches of the ledge are not judged as flight.
        if (!character.IsGrounded() && PositionOf(character.GetGameObject()).x > 1.5f) {
            airborne = true;
            EXPECT_NEAR(character.GetVelocity().x, 2, 0.01f);
            EXPECT_NEAR(character.GetVelocity().z, 0, 0.01f);
            EXPECT_LE(character.GetVelocity().y, 0);
        }
    }
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(character.IsGrounded());
    // This is the floor's height, not the ledge's, so the character did fall the two units.
    EXPECT_NEAR(PositionOf(character.GetGameObject()).y, kStandingCenter, 0.02f);
}

TEST_F(CharacterControllerTests, TheCapsuleStandsUprightAtTheScaledCentre)
{
    CharacterController& character = MakeCharacter({0, 5, 0});
    Transform& transform = *character.GetGameObject().QueryComponent<Transform>();
    transform.SetLocalScale({1, 2, 1});
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::kXAxis, 1));
    // The centre is scaled but not rotated: 5 + 1 * 2 = 7. Turned with the transform by 1 radian
    // it would lie at about 5 + 2 * cos(1) = 6.08.
    character.SetCenter({0, 1, 0});
    const PhysicsController& kit = *character.GetKitController();
    EXPECT_NEAR(kit.GetPosition().y, 7, 1e-5f);
    // A w of 1 and one of -1 both mean no rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(kit.GetActor().GetGlobalPose().rotation.w), 1, 1e-6f);
    // Height 2 scaled by 2 less both caps of radius 0.3.
    EXPECT_NEAR(kit.GetHeight(), 3.4f, 1e-5f);

    // Moving the transform from outside teleports the capsule.
    transform.SetPosition({3, 5, 0});
    EXPECT_NEAR(kit.GetPosition().x, 3, 1e-5f);
    EXPECT_NEAR(kit.GetPosition().y, 7, 1e-5f);
}

TEST_F(CharacterControllerTests, TheFrameUpdateWritesTransformsAndBringsTheActorsAlong)
{
    CharacterController& character = MakeCharacter({0, kStandingCenter, 0});
    character.Move({1, 0, 0});
    // The transform has followed within `Move` itself; the actor is looked at after the
    // controllers' update and a step.
    EXPECT_NEAR(PositionOf(character.GetGameObject()).x, 1, 1e-4f);
    CharacterController::UpdateAllControllers();
    Step();
    EXPECT_NEAR(character.GetKitController()->GetActor().GetGlobalPose().position.x, 1, 1e-4f);
    // The update and the step must not apply the same move a second time.
    EXPECT_NEAR(PositionOf(character.GetGameObject()).x, 1, 1e-4f);
}

TEST_F(CharacterControllerTests, AHandlerThatAsksToPushPushesTheBody)
{
    GameObject& crate = MakeBody("Crate", {1.5f, 0.5f, 0});
    CharacterController& character = MakeCharacter({0, kStandingCenter, 0});
    s_OnHit = [&](const ControllerColliderHit& hit) {
        EXPECT_EQ(hit.controller, &character);
        // Decided anew for each hit, so that touching anything but the crate does not push. A hit
        // may carry no collider, which counts as no push.
        s_Pushes = hit.collider && hit.collider->GetGameObjectPtr() == &crate;
    };
    // Ten moves of 0.1 would take the capsule's front from x = 0.3 to 1.3, past the crate's near
    // face at 1, so the two are sure to meet.
    for (int i = 0; i < 10; ++i) {
        character.Move({0.1f, -0.01f, 0});
        Step();
    }
    EXPECT_GT(PositionOf(crate).x, 1.6f);
    EXPECT_GT(s_Hits, 0);
}

/// What a handler may do to the controller whose move reports to it.
struct HandlerCase {
    const char* name;
    std::function<void(CharacterController&)> act;
    // Whether the controller object still exists after the move; a deactivated one does.
    bool survives;
};

TEST_F(CharacterControllerTests, AMoveOutlivesWhatItsHandlersDoToTheController)
{
    const HandlerCase cases[] = {
        {"destroys it", [](CharacterController& c) { DestroyObject(&c); }, false},
        {"destroys its game object", [](CharacterController& c) { DestroyObject(&c.GetGameObject()); }, false},
        {"deactivates it", [](CharacterController& c) { c.GetGameObject().Deactivate(); }, true},
        {"sets its centre", [](CharacterController& c) { c.SetCenter({0, 0.5f, 0}); }, true},
        {"sets its slope limit", [](CharacterController& c) { c.SetSlopeLimit(30); }, true},
        {"moves it", [](CharacterController& c) { c.Move({0, 0.5f, 0}); }, true},
        {"moves its transform",
         [](CharacterController& c) { c.GetGameObject().QueryComponent<Transform>()->SetPosition({5, 3, 0}); }, true},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterController& character = MakeCharacter({0, 2, 0});
        // Taken while the object exists. After the move `character` may refer to a destroyed
        // object, and the ID lets the test ask without touching it.
        const int32_t instanceID = character.GetInstanceID();
        bool acted = false;
        s_OnHit = [&](const ControllerColliderHit& hit) {
            if (!acted) {
                // Set before acting, because a handler that moves the controller can cause further
                // hits and so come back here before `act` returns.
                acted = true;
                c.act(*hit.controller);
            }
        };
        character.Move({0.2f, -3, 0});
        EXPECT_TRUE(acted);
        // Drops the lambda before the locals it refers to go out of scope with this pass of the
        // loop.
        s_OnHit = nullptr;
        EXPECT_EQ(InstanceIDToObject(instanceID) != nullptr, c.survives);
        if (c.survives) {
            // What is left works on.
            character.GetGameObject().Activate();
            // Long enough for the highest survivor, the one put at y = 3, which is 1.92 above its
            // standing height.
            character.Move({0, -5, 0});
            EXPECT_TRUE(character.IsGrounded());
            DestroyObject(&character.GetGameObject());
        }
        // Survivors were destroyed just above, so the count has to be zero in both kinds of case,
        // and the next case starts with no controller left over.
        EXPECT_EQ(GetPhysicsControllerManager()->GetControllerCount(), 0u);
    }
}

TEST_F(CharacterControllerTests, WithoutAKitControllerNothingMoves)
{
    CharacterController& character = MakeCharacter({0, 2, 0});
    character.Move({0, -5, 0});
    ASSERT_TRUE(character.IsGrounded());
    character.GetGameObject().Deactivate();
    // With the kit controller gone, `Move` reports no collision and leaves the grounded state of
    // the last real move alone. `SimpleMove` below returns that remembered state.
    EXPECT_EQ(character.Move({3, 0, 0}), ControllerCollision::None);
    EXPECT_TRUE(character.IsGrounded());
    Step();
    EXPECT_TRUE(character.SimpleMove({3, 0, 0}));
    EXPECT_NEAR(PositionOf(character.GetGameObject()).x, 0, 1e-6f);
}

} // namespace
} // namespace Vorna

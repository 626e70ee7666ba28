/*
 * Exposes the character controller to scripts and reports its collisions back to them. When the
 * controller hits something, native code calls SendControllerColliderHit, which fills a managed
 * record and sends it as a message to the controller's game object. The record also carries an
 * answer back: a script can set push in it, and that becomes the function's result.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/ScriptWrappers.h"

// The character controller, and what it tells scripts of the shapes it runs into.

namespace Vorna {
namespace {

/// The managed ControllerColliderHit.
struct ScriptControllerColliderHit : MonoObject {
    // These fields are written straight into the managed object's memory, so their order and types
    // must match the managed class. Adding or moving one means changing both sides together.
    MonoObject* controller;
    MonoObject* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
    // Declared as a 32-bit integer and not a bool, so its size here is fixed.
    int32_t push;
};

bool SendControllerColliderHit(const ControllerColliderHit& hit)
{
    // No script would see the record: most characters hear of no hit, and meet the ground every frame.
    GameObject* gameObject = hit.controller->GetGameObjectPtr();
    // A hit without a game object, or one that nobody listens for, returns false before any
    // managed memory is allocated.
    if (!gameObject || !gameObject->WillHandleMessage(MessageID::OnControllerColliderHit))
        return false;
    MonoObject* object = NewScriptObjectByClassName("ControllerColliderHit", "VornaEngine");
    if (!object)
        return false;
    auto& record = *static_cast<ScriptControllerColliderHit*>(object);
    record.controller = ObjectToScriptObject(hit.controller);
    record.collider = ObjectToScriptObject(hit.collider);
    record.point = hit.point;
    record.normal = hit.normal;
    record.moveDirection = hit.moveDirection;
    record.moveLength = hit.moveLength;
    // Cleared before sending, so a nonzero value afterwards can only come from a receiver of the
    // message.
    record.push = 0;
    gameObject->SendMessageAny(MessageID::OnControllerColliderHit, object);
    // Read after the message has been sent, because handlers write their answer into the same
    // record. If no handler changes it, the result is false.
    return record.push != 0;
}

void BindCharacterController(ScriptApi& api)
{
    // Installs the hit handler together with the bindings. Nothing here calls it directly, so
    // without this line scripts would not hear of controller hits from it.
    SetControllerHitMessenger(&SendControllerColliderHit);

    api.Enum<ControllerCollision>("CollisionFlags")
        .Values({
            {"None", ControllerCollision::None},
            {"Sides", ControllerCollision::Sides},
            {"Above", ControllerCollision::Above},
            {"Below", ControllerCollision::Below},
        });
    api.Class("sealed class CharacterController : Collider")
        .Members({
            Method<&CharacterController::SimpleMove>("SimpleMove(speed)"),
            Method<&CharacterController::Move>("Move(motion)"),
            Property<&CharacterController::IsGrounded>("isGrounded"),
            Property<&CharacterController::GetVelocity>("velocity"),
            Property<&CharacterController::GetCollisionFlags>("collisionFlags"),
            Property<&CharacterController::GetRadius, &CharacterController::SetRadius>("radius"),
            Property<&CharacterController::GetHeight, &CharacterController::SetHeight>("height"),
            Property<&CharacterController::GetCenter, &CharacterController::SetCenter>("center"),
            Property<&CharacterController::GetSlopeLimit, &CharacterController::SetSlopeLimit>("slopeLimit"),
            Property<&CharacterController::GetStepOffset, &CharacterController::SetStepOffset>("stepOffset"),
            Property<&CharacterController::GetDetectCollisions, &CharacterController::SetDetectCollisions>(
                "detectCollisions"),
        });
}

const BindingGroup kGroup(BindCharacterController);

} // namespace
} // namespace Vorna

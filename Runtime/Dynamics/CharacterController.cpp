/*
 * Moves an upright kit capsule on behalf of a game object and keeps the object's transform and the
 * capsule in step. `Create` builds the kit controller from the scaled settings and links the
 * component into `gControllers`; `Cleanup` undoes both. A move goes through `Move` to the kit,
 * whose hit reports come back through `gHitReceiver` to the scripts while the kit is still at
 * work. Since those scripts can destroy or rebuild the component, `gMoving` and
 * `gReleaseWhenStill` put off a controller's release until its moves have returned. Transform
 * changes made elsewhere reach the capsule through `OnTransformChanged`.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Renderers/ObjectBounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vorna {
namespace {

// Null until the bindings set it; hits are then answered with `None` and no script runs.
ControllerHitMessenger gMessenger = nullptr;
// The components that hold a kit controller: linked at the end of `Create`, unlinked in `Cleanup`.
List<CharacterController> gControllers;
/// The kit controllers whose moves are under way, innermost last.
std::vector<PhysicsController*> gMoving;
/// Released while they moved: the kit lets go of them once no move of theirs is under way.
std::vector<PhysicsController*> gReleaseWhenStill;

/// Tells the scripts of each shape that a move ran into. One serves every controller.
class ControllerHitReceiver final : public ControllerHitReport {
public:
    ControllerAction OnShapeHit(const ControllerShapeHit& hit) override
    {
        auto* controller = static_cast<CharacterController*>(hit.controller->GetUserData());
        auto* collider = static_cast<Collider*>(hit.shape->GetUserData());
        // `Cleanup` clears the controller's user data when a script drops the component in
        // mid-move, so the remaining hits of that move end here.
        if (!controller || !gMessenger)
            return ControllerAction::None;
        const ControllerColliderHit record{controller,      collider,      hit.worldPosition.ToFloat(),
                                           hit.worldNormal, hit.direction, hit.length};
        return gMessenger(record) ? ControllerAction::Push : ControllerAction::None;
    }
    // Two controllers that meet send no message.
    void OnControllerHit(PhysicsController&, PhysicsController&) override {}
};

ControllerHitReceiver gHitReceiver;

// Releases the waiting controllers that have no move left on the stack. If A's move runs a script
// that moves B, and B's hit destroys A, then A is still in `gMoving` when B returns and stays in
// the list; it goes once A's own move has been popped.
void ReleaseStillControllers()
{
    PhysicsControllerManager* manager = GetPhysicsControllerManager();
    std::erase_if(gReleaseWhenStill, [&](PhysicsController* controller) {
        if (std::ranges::find(gMoving, controller) != gMoving.end())
            return false;
        if (manager)
            manager->ReleaseController(*controller);
        return true;
    });
}

float AtLeastFloor(float value)
{
    return std::max(value, kMinimumColliderSize);
}

} // namespace

void SetControllerHitMessenger(ControllerHitMessenger messenger)
{
    gMessenger = messenger;
}

// The collision switch, fall speed, velocity and last flags are not transferred; they are run-time
// state.
template <class Visitor> void CharacterController::Transfer(Visitor& transfer)
{
    // No material and no trigger flag: a controller writes only what every component does.
    Component::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height", MetaFlags::Simple);
    transfer.Transfer(m_Radius, "m_Radius", MetaFlags::Simple);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", MetaFlags::Simple);
    transfer.Transfer(m_StepOffset, "m_StepOffset", MetaFlags::Simple);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", MetaFlags::Simple);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}

VORNA_REGISTER_CLASS(CharacterController);

void CharacterController::InitializeClass()
{
    RegisterMessageCallback<&CharacterController::OnTransformChanged>(MessageID::OnTransformChanged);
}

CharacterController::~CharacterController()
{
    // A virtual call from the base destructor would no longer reach this override, so the kit
    // controller has to go here.
    Cleanup();
}

// The values repeat the header's initialisers, so the two must change together.
void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 90;
    m_StepOffset = 0.3f;
    m_Height = 2;
    m_Radius = 0.3f;
    m_Center = Vector3f::kZero;
}

// Fits the capsule to the object's local bounds, or takes radius 0.5 and height 2 when there are
// none. With centre (0, 1, 0) and extent (0.5, 1, 0.25) the radius is 0.5 and the height 2 * (1 +
// 1) = 4, which reaches the top of the bounds from a capsule centred on the origin.
void CharacterController::ResetForNewComponent()
{
    const std::optional<AABB> bounds = CalculateLocalAABB(GetGameObject());
    if (!bounds) {
        SetRadius(0.5f);
        SetHeight(2);
        return;
    }
    // The centre stays where it is, so the bounds' offset widens the capsule instead.
    const Vector3f& c = bounds->m_Center;
    const Vector3f& e = bounds->m_Extent;
    SetRadius(e.z + c.z > e.x + c.x ? e.z + c.z : e.x + c.x);
    SetHeight(2 * (e.y + c.y));
}

// The kit's height is the straight part between the two caps, so both radii come off the full
// height. Radius 0.3 and height 2 under scale (1, 2, 3) give a radius of 0.9 and a height of 4 -
// 1.8 = 2.2. When the caps use up the whole height, the floor stands in for a zero or negative
// result.
std::pair<float, float> CharacterController::GetScaledDimensions() const
{
    const Vector3f scale = Abs(GetWorldScale());
    const float radius = m_Radius * (scale.z > scale.x ? scale.z : scale.x);
    const float height = AtLeastFloor(Abs(m_Height * scale.y));
    return {AtLeastFloor(radius), AtLeastFloor(height - 2 * radius)};
}

// The centre offset is scaled but not rotated, as the capsule stays upright however the object
// turns. `PlaceTransform` subtracts the same offset, so the two must stay inverse to each other.
Vector3f CharacterController::GetWorldCenter() const
{
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f position = transform ? transform->GetPosition() : Vector3f::kZero;
    return position + Scale(m_Center, GetWorldScale());
}

PhysicsPose CharacterController::GetWorldShapePose(const Transform&) const
{
    return {GetWorldCenter()};
}

void CharacterController::Create()
{
    Transform* transform = QueryComponent<Transform>();
    PhysicsControllerManager* manager = GetPhysicsControllerManager();
    PhysicsScene* scene = GetPhysicsScene();
    // Checked before `Cleanup`, so an early return here leaves an existing controller in place.
    if (!transform || !GetGameObjectPtr() || !manager || !scene)
        return;
    const auto [radius, height] = GetScaledDimensions();
    // The kit takes the slope limit as a cosine: 90 degrees becomes 0, 45 degrees about 0.707.
    const PhysicsCapsuleControllerDescription description{
        .position = PhysicsExtendedPosition::FromFloat(GetWorldCenter()),
        .slopeLimit = std::cos(m_SlopeLimit * 2 * kPi / 360),
        .skinWidth = m_SkinWidth,
        .stepOffset = m_StepOffset,
        .radius = radius,
        .height = height,
        .hitReport = &gHitReceiver,
        .interactionMode = ControllerInteraction::UseFilter,
        .group = static_cast<uint16_t>(GetGameObject().GetLayer()),
        .userData = this,
    };
    // `Create` also serves as a rebuild for settings that enter only through the description, so
    // the old controller has to go first.
    Cleanup();
    m_Controller = manager->CreateController(*scene, description);
    if (!m_Controller)
        return;
    PhysicsShape* shape = m_Controller->GetActor().GetShapes().front();
    shape->SetUserData(this);
    SetShape(shape);
    // A fresh controller knows nothing of an earlier `SetDetectCollisions`, so the switch is
    // applied again.
    m_Controller->SetCollision(m_DetectCollisions);
    gControllers.push_front(m_Link);
}

// Detaches the component at once, but hands the kit controller back only when no move of it is
// running. Does nothing when there is no controller, so repeated calls do no harm.
void CharacterController::Cleanup()
{
    if (!m_Controller)
        return;
    PhysicsController* controller = m_Controller;
    m_Controller = nullptr;
    m_Link.remove_from_list();
    SetShape(nullptr);
    if (std::ranges::find(gMoving, controller) != gMoving.end()) {
        // Its move is still under way in the kit: it goes once that returns, and speaks for nobody until then.
        controller->SetUserData(nullptr);
        controller->GetActor().GetShapes().front()->SetUserData(nullptr);
        controller->SetCollision(false);
        gReleaseWhenStill.push_back(controller);
        return;
    }
    if (PhysicsControllerManager* manager = GetPhysicsControllerManager())
        manager->ReleaseController(*controller);
}

ControllerCollision CharacterController::Move(const Vector3f& displacement)
{
    PhysicsController* controller = m_Controller;
    if (!controller)
        return ControllerCollision::None;
    const TimeManager& time = GetTimeManager();
    // Taken before the move, because `this` may no longer exist after it.
    const int32_t instanceID = GetInstanceID();
    const Vector3f oldPosition = controller->GetPosition().ToFloat();

    // The scripts that hear of the hits run inside this call, and may deactivate, rebuild or destroy this component.
    gMoving.push_back(controller);
    const ControllerCollision flags = controller->Move(displacement, ~0u, m_MinMoveDistance, time.GetDeltaTime());
    gMoving.pop_back();
    // Must follow the pop, or the controller that has just finished would still count as moving.
    ReleaseStillControllers();
    auto* self = dynamic_cast<CharacterController*>(InstanceIDToObject(instanceID));
    // From here on members may be touched only if the component still exists and still owns the
    // same controller. A replacement made by a script cannot share the old address, since the old
    // controller was held until the move returned.
    if (!self || self->m_Controller != controller)
        return flags;

    m_CollisionFlags = flags;
    // Landing ends a fall; an upward speed is left alone.
    if ((flags & ControllerCollision::Below) != ControllerCollision::None && m_FallSpeed < 0)
        m_FallSpeed = 0;
    const Vector3f newPosition = controller->GetPosition().ToFloat();
    // The velocity comes from the distance really covered, not the one asked for: a character
    // stopped by a wall reports none towards it.
    m_Velocity = (newPosition - oldPosition) * time.GetInvDeltaTime();
    // Placed without notice, since a position message would come back to `OnTransformChanged` and
    // clear the fall speed.
    PlaceTransform(false);
    return flags;
}

// Adds one step of gravity to the fall speed, then moves by speed times delta time; `speed.y` is
// ignored. With gravity -9.81 and a step of 0.02 s the fall speed changes by -0.1962 per call. On
// the ground this small downward push is what lets the move touch the floor and report `Below`
// again.
bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    const PhysicsScene* scene = GetPhysicsScene();
    m_FallSpeed += deltaTime * (scene ? scene->GetGravity().y : 0);
    Vector3f velocity;
    if (IsGrounded()) {
        velocity = {speed.x, m_FallSpeed, speed.z};
        m_LastGroundedSpeed = velocity;
    } else {
        velocity = {m_LastGroundedSpeed.x, m_FallSpeed, m_LastGroundedSpeed.z};
    }
    const int32_t instanceID = GetInstanceID();
    const ControllerCollision flags = Move(velocity * deltaTime);
    // The component may have been destroyed by a hit script; the local flags are then all that can
    // still be read.
    if (!InstanceIDToObject(instanceID))
        return (flags & ControllerCollision::Below) != ControllerCollision::None;
    return IsGrounded();
}

bool CharacterController::IsGrounded() const
{
    return (m_CollisionFlags & ControllerCollision::Below) != ControllerCollision::None;
}

// Puts the transform where the capsule is, less the scaled centre: centre (0, 1, 0), scale 2 and a
// capsule at y = 5 place the transform at y = 3.
void CharacterController::PlaceTransform(bool notify)
{
    Transform* transform = QueryComponent<Transform>();
    if (!transform || !m_Controller)
        return;
    const Vector3f position = m_Controller->GetPosition().ToFloat() - Scale(m_Center, GetWorldScale());
    if (notify)
        transform->SetPosition(position);
    else
        transform->SetPositionNoNotify(position);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    SetDirty();
    ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    SetDirty();
    ScaleChanged();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    SetDirty();
    // The slope enters only the kit's description.
    if (m_Controller)
        Create();
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    SetDirty();
    if (m_Controller)
        m_Controller->SetStepOffset(offset);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    SetDirty();
    // The centre reaches the kit only as the controller's position, so a rebuild puts the capsule
    // at its new place.
    if (m_Controller)
        Create();
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller)
        m_Controller->SetCollision(detect);
}

// Both sizes are sent even if one setting changed, because the kit height depends on the radius:
// at height 2, going from radius 0.3 to 0.5 shortens the straight part from 1.4 to 1.
void CharacterController::ScaleChanged()
{
    if (!m_Controller)
        return;
    const auto [radius, height] = GetScaledDimensions();
    m_Controller->SetRadius(radius);
    m_Controller->SetHeight(height);
}

void CharacterController::OnTransformChanged(int32_t mask)
{
    if (!m_Controller)
        return;
    if (mask & ToUnderlying(TransformChange::Scale))
        ScaleChanged();
    if (mask & ToUnderlying(TransformChange::Position)) {
        m_Controller->SetPosition(PhysicsExtendedPosition::FromFloat(GetWorldCenter()));
        // Being placed from outside ends the fall, so speed gathered before a teleport does not
        // carry over.
        m_FallSpeed = 0;
    }
}

void CharacterController::UpdateAllControllers()
{
    VORNA_PROFILE("Physics.UpdateControllers", Physics);
    PhysicsControllerManager* manager = GetPhysicsControllerManager();
    if (!manager)
        return;
    // The transforms are placed with notice below, so that others hear of it. With the message
    // still on, each placement would come back to `OnTransformChanged`, set the controller's
    // position again and clear its fall speed. A return added after this line must switch the
    // message back on.
    SetMessageSupported(ClassID::CharacterController, MessageID::OnTransformChanged, false);
    manager->UpdateControllers();
    for (CharacterController& controller : gControllers)
        controller.PlaceTransform(true);
    SetMessageSupported(ClassID::CharacterController, MessageID::OnTransformChanged, true);
}

} // namespace Vorna

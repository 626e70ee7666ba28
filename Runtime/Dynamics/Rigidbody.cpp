/*
 * Keeps one physics actor in step with a component's serialized settings and its transform. The
 * actor lives in the main scene while the game object is active and in the inactive scene
 * otherwise; CreateActor and ReleaseActor manage that move, driven by loading, activation and
 * deactivation. Most getters prefer the actor's value, while setters for serialized settings write
 * both the field and the actor, so the setting survives without one. Poses flow from the transform
 * to the actor through TransformChanged and FetchPoseFromTransform, and direct pose setters write
 * the actor first. The actor pointer may be null at any time, so it is checked before use.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"

#include <algorithm>
#include <array>
#include <memory_resource>

namespace Vorna {
namespace {

// Handed to the actor on first creation, by WakeUp and when gravity is turned on, so these three
// ways of waking a body agree.
constexpr float kWakeCounter = 0.4f;
constexpr size_t kCollidersOnStack = 499;

// Stay is tested first because it outranks enter and exit: a mask holding both gives 2, enter or
// exit alone gives 1, and neither gives 0.
uint16_t ContactGroupOf(CallbackMask mask)
{
    if (HasAny(mask, CallbackMask::CollisionStay))
        return 2;
    return HasAny(mask, CallbackMask::CollisionEnterOrExit) ? 1 : 0;
}

// Invalid marks a mask that has not been worked out yet, so it is calculated on demand rather than
// passed on to the actor as if it were real.
CallbackMask GetCachedCallbackMask(GameObject& gameObject)
{
    const CallbackMask mask = gameObject.GetCallbackMask();
    return mask == CallbackMask::Invalid ? gameObject.CalculateCallbackMask() : mask;
}

// Takes a pointer to a const getter of the actor, so the vector getters below share one null
// check.
Vector3f ZeroIfNone(const PhysicsActor* actor, Vector3f (PhysicsActor::*get)() const)
{
    return actor ? (actor->*get)() : Vector3f::kZero;
}

} // namespace

// Seven settings pass through here after the base class. Velocity, centre of mass, inertia, sleep
// thresholds and the solver iteration count are held by the actor alone and are not part of this
// data.
template <class Visitor> void Rigidbody::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass", MetaFlags::Simple);
    transfer.Transfer(m_Drag, "m_Drag", MetaFlags::Simple);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", MetaFlags::Simple);
    transfer.Transfer(m_UseGravity, "m_UseGravity", MetaFlags::Simple);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
    transfer.Align();
}

VORNA_REGISTER_CLASS(Rigidbody);

// Routes transform change messages to TransformChanged; without this registration, moving the
// transform would not reach the actor through that method.
void Rigidbody::InitializeClass()
{
    RegisterMessageCallback<&Rigidbody::TransformChanged>(MessageID::OnTransformChanged);
}

Rigidbody::Rigidbody(ObjectCreation creation) : Super(creation) {}

// ReleaseActor also unlinks the depth bucket entry when there is no actor, so it is called without
// a check.
Rigidbody::~Rigidbody()
{
    ReleaseActor();
}

// Ensures an actor in the requested scene. A call for the scene it already occupies does nothing,
// so loading and activation can both ask for it. If the target scene or the transform is missing,
// the method returns before touching the current actor.
void Rigidbody::CreateActor(bool inMainScene)
{
    if (m_Actor && m_InMainScene == inMainScene)
        return;
    PhysicsScene* scene = inMainScene ? GetPhysicsScene() : GetInactivePhysicsScene();
    // Damaged data can leave a game object without its transform: such a body has no place, and no actor.
    if (!scene || !QueryComponent<Transform>())
        return;
    PhysicsBodyDescription body;
    if (m_Actor) {
        // The state is copied out before ReleaseActor ends the actor it comes from. A move between
        // scenes thus carries over the live body and not the serialized fields, which matter only
        // for a first actor.
        body = *m_Actor->SaveBody();
        ReleaseActor();
    } else {
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        body.wakeCounter = kWakeCounter;
        // The gravity flag is inverted, since the body flag disables what the field enables. A
        // default body, with gravity on and the other two off, ends up with no flags.
        body.flags = (m_UseGravity ? BodyFlags::None : BodyFlags::DisableGravity) |
                     (m_IsKinematic ? BodyFlags::Kinematic : BodyFlags::None) |
                     (m_FreezeRotation ? BodyFlags::FrozenRotation : BodyFlags::None);
        // Without a manager, the description keeps its own default iteration count.
        if (const PhysicsManager* manager = FindManager<PhysicsManager>())
            body.solverIterationCount = static_cast<uint32_t>(manager->GetSolverIterationCount());
    }
    // The user data leads from the actor back to this component, so the component must release the
    // actor before it dies.
    m_Actor = scene->CreateActor({.body = &body, .userData = this});
    m_InMainScene = inMainScene;
    // A new actor does not know which collision callbacks the game object wants, so the contact
    // group is set again after each creation in the main scene.
    if (m_Actor && inMainScene)
        if (GameObject* gameObject = GetGameObjectPtr())
            CallbackMaskChanged(GetCachedCallbackMask(*gameObject));
    // Needed even after a plain scene move, because ReleaseActor dropped the interpolation record
    // together with the old actor.
    UpdateInterpolationInfo();
}

// Destroys the actor in a fixed order: colliders forget their shapes, the actor goes, and only
// then are the colliders told. By that time m_Actor is null, so a collider that looks back at this
// body finds no actor. m_IsReleasing stays raised for the whole sequence.
void Rigidbody::ReleaseActor()
{
    if (m_Actor) {
        m_IsReleasing = true;
        // Up to 499 colliders are collected on the stack, only more on the heap.
        std::array<std::byte, kCollidersOnStack * sizeof(Collider*)> stack;
        // With 8-byte pointers the buffer is 499 * 8 = 3992 bytes. A monotonic resource does not
        // reuse freed blocks, so the single reserve below matters: growing step by step would use
        // up the buffer with abandoned copies.
        std::pmr::monotonic_buffer_resource memory(stack.data(), stack.size());
        std::pmr::vector<Collider*> colliders(&memory);
        colliders.reserve(m_Actor->GetShapes().size());
        // The colliders are gathered now because the shape list cannot be read once the actor is
        // gone. Shapes without user data have no collider to tell.
        for (PhysicsShape* shape : m_Actor->GetShapes()) {
            if (auto* collider = static_cast<Collider*>(shape->GetUserData())) {
                collider->ForgetShape();
                colliders.push_back(collider);
            }
        }
        m_Actor->GetScene().ReleaseActor(*m_Actor);
        m_Actor = nullptr;
        for (Collider* collider : colliders)
            collider->BodyReleased(*this);
        m_InterpolationInfo.reset();
        m_IsReleasing = false;
    }
    m_DepthLink.remove_from_list();
}

// Keeps the invariant that an interpolation record exists only for an actor in the main scene with
// a mode other than None. An existing record is kept, so repeated calls do not register the body
// twice.
void Rigidbody::UpdateInterpolationInfo()
{
    if (m_Interpolate == RigidbodyInterpolation::None || !m_InMainScene || !m_Actor) {
        m_InterpolationInfo.reset();
        return;
    }
    if (m_InterpolationInfo)
        return;
    m_InterpolationInfo = std::make_unique<RigidbodyInterpolationInfo>();
    m_InterpolationInfo->body = this;
    if (PhysicsManager* manager = FindManager<PhysicsManager>())
        manager->AddInterpolationInfo(*m_InterpolationInfo);
}

void Rigidbody::MarkTeleported()
{
    if (m_InterpolationInfo)
        m_InterpolationInfo->skip = true;
}

void Rigidbody::ShowTeleport()
{
    // Interpolation leaves a teleported body alone until the next step, which would show the old pose until then.
    Transform* transform = QueryComponent<Transform>();
    PhysicsManager* manager = FindManager<PhysicsManager>();
    // A record implies an actor, as UpdateInterpolationInfo and ReleaseActor maintain, so m_Actor
    // needs no check of its own below.
    if (!m_InterpolationInfo || !transform || !manager)
        return;
    const PhysicsPose pose = m_Actor->GetGlobalPose();
    // The transform only copies what the actor already has. Messages are off during the write so
    // that it does not come back through TransformChanged as a new move.
    manager->EnableTransformMessages(false);
    transform->SetPositionAndRotation(pose.position, pose.rotation);
    manager->EnableTransformMessages(true);
}

void Rigidbody::FetchPoseFromTransform()
{
    const Transform* transform = QueryComponent<Transform>();
    if (!m_Actor || !transform)
        return;
    PhysicsPose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    m_Actor->SetGlobalPose(pose);
    // A kinematic body also gets the pose as its move target, so that pose and target agree. The
    // mark records that the transform, not a direct call, placed it.
    if (GetIsKinematic()) {
        m_Actor->MoveGlobalPose(pose);
        m_MovedByTransform = 1;
    }
}

// Unlinks first, so the body sits in at most one bucket and calling again after a change of depth
// moves it. Bodies outside the main scene stay out.
void Rigidbody::JoinDepthBucket()
{
    m_DepthLink.remove_from_list();
    if (!m_InMainScene || !m_Actor)
        return;
    const Transform* transform = QueryComponent<Transform>();
    if (PhysicsManager* manager = FindManager<PhysicsManager>(); manager && transform)
        manager->AddToDepthBucket(transform->GetDepth(), m_DepthLink);
}

// Writes the fields onto an actor that already exists. CreateActor cannot do this: it returns
// early when the scene is unchanged and copies the live body when it is not.
void Rigidbody::PushSerializedValues()
{
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetFreezeRotation(m_FreezeRotation);
}

// Brings the actor in line with freshly loaded fields. Values are pushed again unless the load
// came from disk, and the pose is fetched only for an active object, as activation fetches it for
// the others.
void Rigidbody::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject && gameObject->IsActive();
    CreateActor(active);
    if (!HasAny(mode, LoadMode::FromDisk))
        PushSerializedValues();
    // CreateActor may have returned early, in which case a changed interpolation mode has not been
    // applied yet.
    UpdateInterpolationInfo();
    if (active)
        FetchPoseFromTransform();
    if (!GetIsKinematic())
        m_MovedByTransform = 0;
    JoinDepthBucket();
}

void Rigidbody::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    // The actor must be in the main scene before the broadcast, because the colliders attach their
    // new shapes to it.
    CreateActor(true);
    // Every collider of the hierarchy rebuilds its shape on this body.
    if (Transform* transform = QueryComponent<Transform>())
        transform->BroadcastMessageAny(MessageID::ForceRecreateCollider);
    FetchPoseFromTransform();
    JoinDepthBucket();
}

// A body that is merely switched off keeps its state by moving to the inactive scene. One that is
// being destroyed, or has no game object, loses its actor outright.
void Rigidbody::DeactivateComponent(ActivationMode mode)
{
    Super::DeactivateComponent(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || gameObject->IsBeingDestroyed() || IsBeingDestroyed())
        ReleaseActor();
    else
        CreateActor(false);
    m_DepthLink.remove_from_list();
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1;
    m_Drag = 0;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_FreezeRotation = false;
    // Set before the setters run: SetIsKinematic below calls UpdateInterpolationInfo, which sees
    // None and drops the record.
    m_Interpolate = RigidbodyInterpolation::None;
    if (!m_Actor)
        return;
    SetMass(1);
    SetAngularDrag(0.05f);
    SetDrag(0);
    SetFreezeRotation(false);
    SetIsKinematic(false);
    SetUseGravity(true);
}

void Rigidbody::CallbackMaskChanged(CallbackMask mask)
{
    if (m_Actor)
        m_Actor->SetContactGroup(ContactGroupOf(mask));
}

// Sends only the changed parts to the actor. A kinematic body also gets a move target and returns
// early; any other body jumps and is marked as teleported, so interpolation does not blend across
// the jump.
void Rigidbody::TransformChanged(int32_t mask)
{
    const Transform* transform = QueryComponent<Transform>();
    if (!m_Actor || !transform)
        return;
    constexpr int32_t kPosition = 1, kRotation = 2, kScale = 8, kFromAnimation = 0x10;
    const bool kinematic = GetIsKinematic();
    PhysicsPose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    // Mask 3 (position and rotation) and any mask with the scale bit, even 8 alone, send the whole
    // pose. Mask 2 sends only the rotation and mask 1 only the position; 0x10 alone matches no
    // branch and changes nothing.
    if ((mask & (kPosition | kRotation)) == (kPosition | kRotation) || (mask & kScale)) {
        if (kinematic) {
            // Animated kinematic motion sets only the target, so the body travels there during the
            // step instead of jumping. For example, mask 0x13 skips this call, while mask 3 makes
            // it.
            if (!(mask & kFromAnimation))
                m_Actor->SetGlobalPose(pose);
            m_Actor->MoveGlobalPose(pose);
            m_MovedByTransform = 1;
            return;
        }
        m_Actor->SetGlobalPose(pose);
    } else if (mask & kRotation) {
        if (kinematic) {
            if (!(mask & kFromAnimation))
                m_Actor->SetGlobalRotation(pose.rotation);
            m_Actor->MoveGlobalRotation(pose.rotation);
            m_MovedByTransform = 1;
            return;
        }
        m_Actor->SetGlobalRotation(pose.rotation);
    } else if (mask & kPosition) {
        if (kinematic) {
            if (!(mask & kFromAnimation))
                m_Actor->SetGlobalPosition(pose.position);
            m_Actor->MoveGlobalPosition(pose.position);
            m_MovedByTransform = 1;
            return;
        }
        m_Actor->SetGlobalPosition(pose.position);
    } else {
        return;
    }
    MarkTeleported();
}

Vector3f Rigidbody::GetVelocity() const
{
    return ZeroIfNone(m_Actor, &PhysicsActor::GetLinearVelocity);
}

// The velocity has no field behind it, so a call without an actor leaves nothing to apply later.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->SetLinearVelocity(velocity);
    SetDirty();
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return ZeroIfNone(m_Actor, &PhysicsActor::GetAngularVelocity);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->SetAngularVelocity(velocity);
    SetDirty();
}

float Rigidbody::GetMass() const
{
    return m_Actor ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    SetDirty();
    if (!m_Actor)
        return;
    const std::span<PhysicsShape* const> shapes = m_Actor->GetShapes();
    // Triggers do not count as solid. A body with only triggers, or with no shapes, takes the
    // plain SetMass path and its inertia is not derived from shapes.
    const bool anySolid = std::ranges::any_of(shapes, [](const PhysicsShape* shape) {
        return (shape->GetFlags() & ShapeFlags::Trigger) == ShapeFlags::None;
    });
    // Once a centre of mass or inertia has been set by hand, m_AutomaticMassProperties is false,
    // and a new mass must not overwrite those values by deriving them again.
    if (m_AutomaticMassProperties && anySolid)
        m_Actor->UpdateMassFromShapes(0, mass);
    else
        m_Actor->SetMass(mass);
}

void Rigidbody::UpdateMassFromShapes(float density, float totalMass)
{
    if (m_Actor)
        m_Actor->UpdateMassFromShapes(density, totalMass);
}

// Gives a density and a zero total mass, the reverse of SetMass, which gives a zero density and
// the total mass.
void Rigidbody::SetDensity(float density)
{
    UpdateMassFromShapes(density, 0);
    SetDirty();
}

float Rigidbody::GetDrag() const
{
    return m_Actor ? m_Actor->GetLinearDamping() : m_Drag;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor)
        m_Actor->SetLinearDamping(drag);
    SetDirty();
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor ? m_Actor->GetAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->SetAngularDamping(drag);
    SetDirty();
}

// Compares with the flag itself, so a combined flag counts only if every bit is raised. It is
// false without an actor, which is why the getters test m_Actor first: GetUseGravity would
// otherwise report true whatever the field says.
bool Rigidbody::HasBodyFlag(BodyFlags flag) const
{
    return m_Actor && (m_Actor->GetBodyFlags() & flag) == flag;
}

// Reads the current flags and changes only the given one, leaving the others as they are.
void Rigidbody::SetBodyFlag(BodyFlags flag, bool raised)
{
    if (!m_Actor)
        return;
    const BodyFlags flags = m_Actor->GetBodyFlags();
    m_Actor->SetBodyFlags(raised ? flags | flag : flags & ~flag);
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor ? !HasBodyFlag(BodyFlags::DisableGravity) : m_UseGravity;
}

void Rigidbody::SetUseGravity(bool use)
{
    SetBodyFlag(BodyFlags::DisableGravity, !use);
    // A sleeping body would not start to fall just because gravity is back, so it is woken.
    if (use && m_Actor)
        m_Actor->WakeUp(kWakeCounter);
    m_UseGravity = use;
    SetDirty();
}

bool Rigidbody::GetIsKinematic() const
{
    return m_Actor ? HasBodyFlag(BodyFlags::Kinematic) : m_IsKinematic;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    SetBodyFlag(BodyFlags::Kinematic, kinematic);
    m_IsKinematic = kinematic;
    UpdateInterpolationInfo();
    // A mark left by an earlier transform move does not carry over a change of mode.
    m_MovedByTransform = 0;
    SetDirty();
}

bool Rigidbody::GetFreezeRotation() const
{
    return m_Actor ? HasBodyFlag(BodyFlags::FrozenRotation) : m_FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    SetBodyFlag(BodyFlags::FrozenRotation, freeze);
    m_FreezeRotation = freeze;
    SetDirty();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode)
{
    const bool changed = mode != m_Interpolate;
    m_Interpolate = mode;
    UpdateInterpolationInfo();
    // The pose kept for blending belongs to the old mode: only interpolation takes one.
    if (changed)
        MarkTeleported();
}

// Like the other force and torque methods, this drops the request for a kinematic body or a
// missing actor; nothing is queued.
void Rigidbody::AddForce(const Vector3f& force, ForceMode mode)
{
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddForce(force, mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, ForceMode mode)
{
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddLocalForce(force, mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, ForceMode mode)
{
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddTorque(torque, mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, ForceMode mode)
{
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddLocalTorque(torque, mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, ForceMode mode)
{
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddForceAtPosition(force, position, mode, true);
}

// Pushes the body away from a point, at the nearest point of its bounds, with a linear falloff.
// With force 500, radius 10 and distance 4, the falloff is 1 - 0.4 = 0.6 and the push is 300; from
// distance 10 on it is 0.
void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier,
                                  ForceMode mode)
{
    if (!m_Actor)
        return;
    // A positive modifier lowers the apparent origin, which tilts the push upwards. The falloff
    // still uses the distance from the real position, which is why sqrDistance is saved before the
    // closest point is replaced.
    const Vector3f adjusted = position - Vector3f(0, upwardsModifier, 0);
    ClosestPoint closest = ClosestPointOnBounds(position);
    const float sqrDistance = closest.sqrDistance;
    if (upwardsModifier != 0)
        closest = ClosestPointOnBounds(adjusted);
    const float distance = std::sqrt(sqrDistance);
    // A radius of about zero or less means full force at any distance, and also avoids dividing by
    // zero.
    const float falloff = radius > 0.00001f ? 1 - std::min(distance / radius, 1.0f) : 1.0f;
    Vector3f direction = closest.point - adjusted;
    const float length = Magnitude(direction);
    // When the closest point coincides with the origin there is no direction to normalize, so the
    // push goes straight up.
    direction = length > 0.00001f ? direction / length : Vector3f(0, 1, 0);
    if (!GetIsKinematic())
        m_Actor->AddForceAtPosition(direction * (force * falloff), closest.point, mode, true);
}

// Searches the world bounds of the shapes, not their exact surfaces. Without an actor the point
// itself comes back at distance 0; without shapes the centre of mass stands in for the bounds.
ClosestPoint Rigidbody::ClosestPointOnBounds(const Vector3f& point) const
{
    if (!m_Actor)
        return {point, 0};
    const std::span<PhysicsShape* const> shapes = m_Actor->GetShapes();
    if (shapes.empty()) {
        const Vector3f center = m_Actor->GetCenterOfMassGlobalPosition();
        return {center, SqrMagnitude(point - center)};
    }
    // Infinity lets the first finite candidate win. On equal distances the earlier shape is kept.
    ClosestPoint best{point, kInfinity};
    for (const PhysicsShape* shape : shapes) {
        const PhysicsBounds bounds = shape->GetWorldBounds();
        const ClosestPoint candidate = ClosestPointOnAABB(point, AABB::FromMinMax(MinMaxAABB{bounds.min, bounds.max}));
        if (candidate.sqrDistance < best.sqrDistance)
            best = candidate;
    }
    return best;
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor ? m_Actor->GetPointVelocity(worldPoint) : Vector3f::kZero;
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    if (!m_Actor)
        return Vector3f::kZero;
    // In the actor's own frame: the transform may be scaled, or show an interpolated pose.
    const PhysicsPose pose = m_Actor->GetGlobalPose();
    return m_Actor->GetPointVelocity(pose.position + RotateVectorByQuat(pose.rotation, localPoint));
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor ? m_Actor->GetCenterOfMassLocalPose().position : Vector3f::kZero;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    SetDirty();
    if (!m_Actor)
        return;
    // The pose also holds the rotation of the inertia axes, so it is read first and only its
    // position is replaced. SetInertiaTensorRotation does the reverse.
    PhysicsPose pose = m_Actor->GetCenterOfMassLocalPose();
    pose.position = center;
    m_Actor->SetCenterOfMassLocalPose(pose);
    m_AutomaticMassProperties = false;
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return ZeroIfNone(m_Actor, &PhysicsActor::GetCenterOfMassGlobalPosition);
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return ZeroIfNone(m_Actor, &PhysicsActor::GetMassSpaceInertiaTensor);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    SetDirty();
    if (!m_Actor)
        return;
    m_Actor->SetMassSpaceInertiaTensor(tensor);
    m_AutomaticMassProperties = false;
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor ? m_Actor->GetCenterOfMassLocalPose().rotation : Quaternionf::kIdentity;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    SetDirty();
    if (!m_Actor)
        return;
    PhysicsPose pose = m_Actor->GetCenterOfMassLocalPose();
    pose.rotation = rotation;
    m_Actor->SetCenterOfMassLocalPose(pose);
    m_AutomaticMassProperties = false;
}

// The actor flag is a disabling one, so the answer is inverted, and a body without an actor
// reports true.
bool Rigidbody::GetDetectCollisions() const
{
    return !m_Actor || (m_Actor->GetActorFlags() & ActorFlags::DisableCollision) == ActorFlags::None;
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    SetDirty();
    if (!m_Actor)
        return;
    const ActorFlags flags = m_Actor->GetActorFlags();
    m_Actor->SetActorFlags(detect ? flags & ~ActorFlags::DisableCollision : flags | ActorFlags::DisableCollision);
}

bool Rigidbody::GetUseConeFriction() const
{
    return !m_Actor || (m_Actor->GetActorFlags() & ActorFlags::DisableConeFriction) == ActorFlags::None;
}

void Rigidbody::SetUseConeFriction(bool use)
{
    SetDirty();
    if (!m_Actor)
        return;
    const ActorFlags flags = m_Actor->GetActorFlags();
    m_Actor->SetActorFlags(use ? flags & ~ActorFlags::DisableConeFriction : flags | ActorFlags::DisableConeFriction);
}

// Prefers the simulated pose, which can differ from an interpolated transform, then falls back to
// the transform and finally to zero.
Vector3f Rigidbody::GetPosition() const
{
    const Transform* transform = QueryComponent<Transform>();
    return m_Actor ? m_Actor->GetGlobalPose().position : transform ? transform->GetPosition() : Vector3f::kZero;
}

Quaternionf Rigidbody::GetRotation() const
{
    const Transform* transform = QueryComponent<Transform>();
    return m_Actor ? m_Actor->GetGlobalPose().rotation : transform ? transform->GetRotation() : Quaternionf::kIdentity;
}

// Jumps at once. A kinematic body gets a matching move target, so an older target does not pull it
// back. For other bodies the transform is also updated at once if interpolation is on.
void Rigidbody::SetPosition(const Vector3f& position)
{
    SetDirty();
    if (!m_Actor)
        return;
    if (GetIsKinematic()) {
        m_Actor->SetGlobalPosition(position);
        m_Actor->MoveGlobalPosition(position);
        m_MovedByTransform = 0;
        return;
    }
    MarkTeleported();
    m_Actor->SetGlobalPosition(position);
    ShowTeleport();
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    SetDirty();
    if (!m_Actor)
        return;
    if (GetIsKinematic()) {
        m_Actor->SetGlobalRotation(rotation);
        m_Actor->MoveGlobalRotation(rotation);
        m_MovedByTransform = 0;
        return;
    }
    MarkTeleported();
    m_Actor->SetGlobalRotation(rotation);
    ShowTeleport();
}

// A kinematic body gets only a target and travels there in the step, unlike SetPosition. Any other
// body jumps, but without the teleport mark, so interpolation is not told to skip it.
void Rigidbody::MovePosition(const Vector3f& position)
{
    SetDirty();
    if (!m_Actor)
        return;
    if (GetIsKinematic()) {
        m_Actor->MoveGlobalPosition(position);
        m_MovedByTransform = 0;
        return;
    }
    m_Actor->SetGlobalPosition(position);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    SetDirty();
    if (!m_Actor)
        return;
    if (GetIsKinematic()) {
        m_Actor->MoveGlobalRotation(rotation);
        m_MovedByTransform = 0;
        return;
    }
    m_Actor->SetGlobalRotation(rotation);
}

void Rigidbody::Sleep()
{
    if (m_Actor)
        m_Actor->PutToSleep();
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor && m_Actor->IsSleeping();
}

void Rigidbody::WakeUp()
{
    if (m_Actor)
        m_Actor->WakeUp(kWakeCounter);
}

int32_t Rigidbody::GetSolverIterationCount() const
{
    return m_Actor ? static_cast<int32_t>(m_Actor->GetSolverIterationCount()) : 0;
}

void Rigidbody::SetSolverIterationCount(int32_t count)
{
    SetDirty();
    // Clamped before the cast: -3 becomes 0, where a direct conversion to unsigned would give
    // 4294967293.
    if (m_Actor)
        m_Actor->SetSolverIterationCount(static_cast<uint32_t>(std::max(count, 0)));
}

// As with the other sleep and angular limits, there is no field to fall back on, so 0 is returned
// without an actor.
float Rigidbody::GetSleepVelocity() const
{
    return m_Actor ? m_Actor->GetSleepLinearVelocity() : 0.0f;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    SetDirty();
    if (m_Actor)
        m_Actor->SetSleepLinearVelocity(velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor ? m_Actor->GetSleepAngularVelocity() : 0.0f;
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    SetDirty();
    if (m_Actor)
        m_Actor->SetSleepAngularVelocity(velocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor ? m_Actor->GetMaxAngularVelocity() : 0.0f;
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    SetDirty();
    if (m_Actor)
        m_Actor->SetMaxAngularVelocity(velocity);
}

} // namespace Vorna

/*
 * Gives a collider its shape in the physics kit and keeps that shape in step with the scene. A
 * kind's `Create` describes the geometry and hands it to `FinalizeCreate`, which puts the shape on
 * the actor of the nearest qualifying body, or on a static actor made for it alone. From then on
 * the actor's user data tells the two cases apart: it is the `Rigidbody`, or null for a static
 * actor, and release, movement and contact groups branch on it. Setters store their value and
 * touch the kit only while `m_Shape` is set.
 */
#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <limits>

namespace Vorna {
namespace {

// Stay is tested first and wins: a mask with both stay and enter-or-exit bits gives 2, one with
// only enter-or-exit bits gives 1, and a mask with neither gives 0.
uint16_t ContactGroupOf(CallbackMask mask)
{
    if (HasAny(mask, CallbackMask::CollisionStay))
        return 2;
    return HasAny(mask, CallbackMask::CollisionEnterOrExit) ? 1 : 0;
}

bool IsFinite(const PhysicsPose& pose)
{
    const Vector3f& p = pose.position;
    const Quaternionf& q = pose.rotation;
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) && std::isfinite(q.y) &&
           std::isfinite(q.z) && std::isfinite(q.w);
}

/// A rigid body counts while its game object is active and it is not letting go of its actor.
Rigidbody* QualifyingBody(const GameObject& gameObject)
{
    Rigidbody* body = gameObject.QueryComponent<Rigidbody>();
    return body && gameObject.IsActive() && !body->IsReleasingActor() ? body : nullptr;
}

} // namespace

template <class Visitor> void Collider::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", MetaFlags::Simple);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", MetaFlags::Simple);
    transfer.Align();
}

VORNA_REGISTER_CLASS(Collider);

void Collider::InitializeClass()
{
    RegisterMessageCallback<&Collider::LayersChanged>(MessageID::OnLayersChanged);
    RegisterMessageCallback<&Collider::RecreateOnRequest>(MessageID::ForceRecreateCollider);
    RegisterMessageCallback<&Collider::TransformChanged>(MessageID::OnTransformChanged);
}

Collider::~Collider()
{
    Cleanup();
}

// Loaded values may differ from those the shape was made with, so an active collider makes it
// anew, while an inactive one gives up whatever shape it still holds.
void Collider::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    if (IsActive())
        Create();
    else
        Cleanup();
}

void Collider::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    Create();
}

void Collider::DeactivateComponent(ActivationMode mode)
{
    Super::DeactivateComponent(mode);
    Cleanup();
}

void Collider::RecreateOnRequest()
{
    if (IsActive())
        Create();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    m_Material = material;
    SetDirty();
    if (m_Shape)
        m_Shape->SetMaterialIndex(GetMaterialIndex());
}

uint16_t Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material.Get();
    return material ? material->GetMaterialIndex() : 0;
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    SetDirty();
    if (!m_Shape)
        return;
    const ShapeFlags flags = m_Shape->GetFlags();
    m_Shape->SetFlags(trigger ? flags | ShapeFlags::Trigger : flags & ~ShapeFlags::Trigger);
}

// Looks at the collider's own game object first, then climbs the parents; the first body that
// qualifies wins. A body that is inactive or letting go of its actor is passed over, so one higher
// up can take the shape instead.
Rigidbody* Collider::FindAttachedRigidbody() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject)
        return nullptr;
    if (Rigidbody* body = QualifyingBody(*gameObject))
        return body;
    const Transform* own = QueryComponent<Transform>();
    for (const Transform* parent = own ? own->GetParent() : nullptr; parent; parent = parent->GetParent()) {
        const GameObject* parentObject = parent->GetGameObjectPtr();
        if (Rigidbody* body = parentObject ? QualifyingBody(*parentObject) : nullptr)
            return body;
    }
    return nullptr;
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData()) : nullptr;
}

// Assigns `m_Shape` without releasing an earlier shape, so that one has to be gone before the
// call. Where the transform, the scene or an actor is lacking, it returns early and makes no
// shape.
void Collider::FinalizeCreate(PhysicsShapeDescription& description, bool keepMaterialIndex)
{
    // Damaged data can leave a game object without its transform: such a collider has no place, and no shape.
    if (!QueryComponent<Transform>() || !GetGameObjectPtr())
        return;
    if (m_IsTrigger) {
        description.flags = description.flags | ShapeFlags::Trigger;
        if (const PhysicsManager* manager = FindManager<PhysicsManager>();
            manager && !manager->GetRaycastsHitTriggers())
            description.flags = description.flags | ShapeFlags::DisableRaycasting;
    }
    description.userData = this;
    if (!keepMaterialIndex)
        description.materialIndex = GetMaterialIndex();
    description.group = static_cast<uint16_t>(GetGameObject().GetLayer());

    if (Rigidbody* body = FindAttachedRigidbody()) {
        body->CreateActor(true);
        // Read only after `CreateActor`, and it may still be null; the collider then stays without
        // a shape rather than falling back to a static actor.
        PhysicsActor* actor = body->GetActor();
        if (!actor)
            return;
        PhysicsPose pose;
        if (GetRelativePose(*body->QueryComponent<Transform>(), pose)) {
            description.localPose = pose;
            m_Shape = actor->CreateShape(description);
        }
        // A trigger leaves the body's mass properties alone. For a solid shape they are worked out
        // again, with the body's own mass passed along.
        if (!m_IsTrigger)
            actor->UpdateMassFromShapes(0, body->GetMass());
        return;
    }

    PhysicsScene* scene = GetPhysicsScene();
    if (!scene)
        return;
    // The user data of this actor stays null, which is how the other methods recognise a static
    // actor.
    PhysicsActor* actor = scene->CreateActor({});
    if (!actor)
        return;
    m_Shape = actor->CreateShape(description);
    if (!m_Shape) {
        // `Cleanup` reaches the actor only through `m_Shape`, so an actor left without a shape
        // could not be released later.
        scene->ReleaseActor(*actor);
        return;
    }
    SetStaticPose();
    GameObject& gameObject = GetGameObject();
    const CallbackMask mask = gameObject.GetCallbackMask();
    // `Invalid` means there is no usable mask to read, so it is calculated here; otherwise the new
    // actor would get its contact group from a meaningless value.
    CallbackMaskChanged(mask == CallbackMask::Invalid ? gameObject.CalculateCallbackMask() : mask);
}

// A body's actor may carry the shapes of other colliders, so only this shape leaves it. A static
// actor exists for this shape alone and is released whole. Clearing the pointer makes a second
// call harmless.
void Collider::Cleanup()
{
    if (!m_Shape)
        return;
    PhysicsActor& actor = m_Shape->GetActor();
    if (actor.GetUserData())
        actor.ReleaseShape(*m_Shape);
    else
        actor.GetScene().ReleaseActor(actor);
    m_Shape = nullptr;
}

// Undoes the body's position, then its rotation; the body's scale plays no part. With the body at
// (5, 0, 0) turned 180 degrees about y and the shape at (5, 0, 2), the offset (0, 0, 2) becomes
// (0, 0, -2) in the body's space.
bool Collider::GetRelativePose(const Transform& body, PhysicsPose& pose) const
{
    const Transform* own = QueryComponent<Transform>();
    if (!own)
        return false;
    const PhysicsPose world = GetWorldShapePose(*own);
    PhysicsPose bodyPose;
    body.GetPositionAndRotation(bodyPose.position, bodyPose.rotation);
    const Quaternionf toBody = Conjugate(bodyPose.rotation);
    pose = {RotateVectorByQuat(toBody, world.position - bodyPose.position), toBody * world.rotation};
    if (IsFinite(pose))
        return true;
    LogError("Invalid parameter because it was infinity or nan.", this);
    return false;
}

void Collider::SetStaticPose()
{
    if (!m_Shape)
        return;
    const Transform* transform = QueryComponent<Transform>();
    if (!transform)
        return;
    const PhysicsPose pose = GetWorldShapePose(*transform);
    if (!IsFinite(pose)) {
        LogError("Invalid parameter because it was infinity or nan.", this);
        // The shape keeps the last pose it was given.
        return;
    }
    m_Shape->SetGlobalPose(pose);
}

Vector3f Collider::GetWorldScale() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->GetWorldScaleLossy() : Vector3f::kOne;
}

void Collider::CallbackMaskChanged(CallbackMask mask)
{
    // On a body's actor the group is left alone, because that actor is not this collider's own.
    if (m_Shape && !m_Shape->GetActor().GetUserData())
        m_Shape->GetActor().SetContactGroup(ContactGroupOf(mask));
}

void Collider::LayersChanged()
{
    if (m_Shape)
        m_Shape->SetGroup(static_cast<uint16_t>(GetGameObject().GetLayer()));
}

void Collider::PlacementChanged()
{
    SetDirty();
    // The scale bit is left out, so the shape moves without `ScaleChanged` running.
    TransformChanged(ToUnderlying(TransformChange::Position) | ToUnderlying(TransformChange::Rotation));
}

// The pose is worked out again whatever the mask says; only the dimensions wait for the scale bit.
void Collider::TransformChanged(int32_t mask)
{
    if (!m_Shape)
        return;
    if (const auto* body = static_cast<const Rigidbody*>(m_Shape->GetActor().GetUserData())) {
        PhysicsPose pose;
        if (GetRelativePose(*body->QueryComponent<Transform>(), pose))
            m_Shape->SetLocalPose(pose);
    } else {
        SetStaticPose();
    }
    if (mask & ToUnderlying(TransformChange::Scale))
        ScaleChanged();
}

// Makes a new shape only if this collider stays active and neither side is being destroyed. While
// the body reports that it is releasing its actor, `FindAttachedRigidbody` skips it, so the shape
// goes to a body higher up or to a static actor.
void Collider::BodyReleased(Rigidbody& body)
{
    const GameObject* gameObject = GetGameObjectPtr();
    const GameObject* bodyObject = body.GetGameObjectPtr();
    if (gameObject && gameObject->IsActive() && !IsBeingDestroyed() && bodyObject && !bodyObject->IsBeingDestroyed())
        Create();
}

Vector3f Collider::GetTransformPosition() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->GetPosition() : Vector3f::kZero;
}

AABB Collider::GetBounds() const
{
    if (!m_Shape)
        return {GetTransformPosition(), Vector3f::kZero};
    const PhysicsBounds bounds = m_Shape->GetWorldBounds();
    return AABB::FromMinMax(MinMaxAABB{bounds.min, bounds.max});
}

ClosestPoint Collider::ClosestPointOnBounds(const Vector3f& point) const
{
    if (!m_Shape) {
        const Vector3f position = GetTransformPosition();
        // The distance is squared: a point 3 units from the transform gives 9.
        return {position, SqrMagnitude(point - position)};
    }
    return ClosestPointOnAABB(point, GetBounds());
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    if (!m_Shape)
        return false;
    PhysicsRaycastHit kitHit;
    // The kit gets the largest finite float in place of infinity.
    const float distance = maxDistance == kInfinity ? std::numeric_limits<float>::max() : maxDistance;
    if (!m_Shape->Raycast(ray.origin, ray.direction, distance, kitHit))
        return false;
    // Written only on a hit, so after a miss the caller's `hit` is unchanged. The cast is needed
    // because the method is const while `RaycastHit` holds a mutable collider.
    hit = {kitHit.point,    kitHit.normal,        kitHit.faceIndex,
           kitHit.distance, {kitHit.u, kitHit.v}, const_cast<Collider*>(this)};
    return true;
}

} // namespace Vorna

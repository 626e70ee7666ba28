/*
 * Runs the fixed step and smooths the shown poses between steps. FixedUpdate remembers old poses,
 * simulates, writes the new poses to the transforms and only then sends messages. The kit's
 * callbacks OnTrigger, OnContact and OnJointBreak merely fill record lists, which the Dispatch
 * methods empty afterwards, so handlers see a finished step. Update shows interpolated or
 * extrapolated poses, and ResetInterpolatedTransforms must put the true ones back before the next
 * frame's first step. While transforms are written from the kit, colliders and bodies are kept
 * from hearing of it.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// The classes whose "OnTransformChanged" is kept away while the step moves transforms.
const std::vector<ClassID>& GetMutedClassIDs()
{
    // Collected on the first call and kept from then on. Rigidbody is added by hand because it
    // isn't found among the classes derived from Collider.
    static const std::vector<ClassID> classIDs = [] {
        std::vector<ClassID> ids = CollectDerivedClassIDs(ClassID::Collider, ClassFilter::OnlyConcrete);
        ids.push_back(ClassID::Rigidbody);
        return ids;
    }();
    return classIDs;
}

/// The rotation by the angle |velocity| x time about the velocity's direction.
Quaternionf RotationOver(const Vector3f& angularVelocity, float time)
{
    const float speed = Magnitude(angularVelocity);
    // Also guards the division below: a body that hardly turns has no usable axis.
    if (speed <= 0.00001f)
        return Quaternionf::kIdentity;
    const float half = speed * time * 0.5f;
    const Vector3f axis = angularVelocity / speed * std::sin(half);
    return {axis.x, axis.y, axis.z, std::cos(half)};
}

/// Null when damaged data left the body without one.
Transform* TransformOf(const Rigidbody& body)
{
    const GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject ? gameObject->QueryComponent<Transform>() : nullptr;
}

} // namespace

// Depth 62 is the last with a bucket to itself. From 63 on all share the last bucket, where
// parents are no longer sure to come before children, hence the message. A negative depth counts
// as 0.
void PhysicsManager::AddToDepthBucket(int depth, ListNode<Rigidbody>& link)
{
    if (depth >= kDepthBucketCount - 1) {
        LogError("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthBucketCount - 1;
    }
    // Unlinked first, so that a body whose depth changed is in one bucket only.
    link.remove_from_list();
    m_DepthBuckets[static_cast<size_t>(std::max(depth, 0))].push_front(link);
}

// The switch is per class, not per object, so it mutes every collider and body until it is turned
// on again. Each caller must pair the two calls.
void PhysicsManager::EnableTransformMessages(bool enable)
{
    for (const ClassID classID : GetMutedClassIDs())
        SetMessageSupported(classID, MessageID::OnTransformChanged, enable);
}

// Undoes what Update showed last frame, so that game code in the fixed steps reads the simulated
// pose. It sends no notification, since the kit's own pose hasn't changed.
void PhysicsManager::ResetInterpolatedTransforms()
{
    VORNA_PROFILE("Physics.Interpolation", Physics);
    for (RigidbodyInterpolationInfo& info : m_Interpolated) {
        const PhysicsActor* actor = info.body->GetActor();
        if (!actor || actor->IsSleeping())
            continue;
        const PhysicsPose pose = actor->GetGlobalPose();
        if (Transform* transform = TransformOf(*info.body))
            transform->SetPositionAndRotationNoNotify(pose.position, pose.rotation);
    }
}

void PhysicsManager::FixedUpdate()
{
    VORNA_PROFILE("Physics.Simulate", Physics);
    // Must come before Simulate, which overwrites the poses saved here. Extrapolating bodies need
    // no earlier pose, but skip is cleared for them too.
    for (RigidbodyInterpolationInfo& info : m_Interpolated) {
        info.skip = false;
        if (info.body->GetInterpolation() == RigidbodyInterpolation::Interpolate) {
            const PhysicsPose pose = info.body->GetActor()->GetGlobalPose();
            info.previousPosition = pose.position;
            info.previousRotation = pose.rotation;
        }
    }
    if (PhysicsScene* scene = GetPhysicsScene())
        scene->Simulate(GetTimeManager().GetFixedDeltaTime());
    // The kit already has these poses, so telling colliders and bodies about them would only hand
    // them back. Messages are on again before DispatchReports, because a transform moved by a
    // handler must reach the kit.
    EnableTransformMessages(false);
    WriteBackPoses();
    EnableTransformMessages(true);
    DispatchReports();
}

void PhysicsManager::WriteBackPoses()
{
    // Parents first, so that a body nested under another is not displaced by its parent's move afterwards.
    for (List<Rigidbody>& bucket : m_DepthBuckets) {
        for (Rigidbody& body : bucket) {
            const PhysicsActor* actor = body.GetActor();
            // A sleeping body hasn't moved, and a body moved by its transform takes its pose from
            // there, so neither is written.
            if (!actor || actor->IsSleeping() || body.IsMovedByTransform())
                continue;
            const PhysicsPose pose = actor->GetGlobalPose();
            if (Transform* transform = TransformOf(body))
                transform->SetPositionAndRotation(pose.position, pose.rotation);
        }
    }
}

void PhysicsManager::Update()
{
    VORNA_PROFILE("Physics.Interpolation", Physics);
    EnableTransformMessages(false);
    const TimeManager& time = GetTimeManager();
    const float elapsed = static_cast<float>(time.GetCurTime() - time.GetFixedTime());
    const float fixedDelta = time.GetFixedDeltaTime();
    // How far the frame lies into the current step: 0.005 seconds after a step of 0.02 gives 0.25.
    // Without a positive step length it is 1, the latest pose.
    const float t = std::clamp(fixedDelta > 0 ? elapsed / fixedDelta : 1.0f, 0.0f, 1.0f);
    for (RigidbodyInterpolationInfo& info : m_Interpolated) {
        const PhysicsActor* actor = info.body->GetActor();
        if (info.skip || !actor || actor->IsSleeping())
            continue;
        const PhysicsPose pose = actor->GetGlobalPose();
        Vector3f position;
        Quaternionf rotation;
        switch (info.body->GetInterpolation()) {
        case RigidbodyInterpolation::Interpolate:
            // Blends from the pose before the latest step to the one after it, so the body is
            // shown up to one step late but never beyond a simulated pose.
            position = Lerp(info.previousPosition, pose.position, t);
            rotation = Slerp(info.previousRotation, pose.rotation, t);
            break;
        case RigidbodyInterpolation::Extrapolate:
            // Goes ahead of the latest pose by the unclamped time: at 10 units per second and
            // 0.005 seconds, 0.05 units. The added rotation multiplies from the left because the
            // angular velocity is in world space.
            position = pose.position + actor->GetLinearVelocity() * elapsed;
            rotation = RotationOver(actor->GetAngularVelocity(), elapsed) * pose.rotation;
            break;
        default: continue;
        }
        if (Transform* transform = TransformOf(*info.body))
            transform->SetPositionAndRotation(position, rotation);
    }
    EnableTransformMessages(true);
}

void PhysicsManager::OnTrigger(PhysicsShape& trigger, PhysicsShape& other, TriggerStatus status)
{
    auto* triggerCollider = static_cast<Collider*>(trigger.GetUserData());
    auto* otherCollider = static_cast<Collider*>(other.GetUserData());
    // Dropped when either shape has no collider, so DispatchTriggers can use both pointers without
    // a test.
    if (triggerCollider && otherCollider)
        m_TriggerRecords.push_back({status, triggerCollider, otherCollider});
}

// Reuses records to spare allocations: after a step with five contacts, one with three leaves five
// stored and a count of 3. A reused record holds old data, so a field added to Collision must be
// set here too.
void PhysicsManager::OnContact(const PhysicsContactPair& pair)
{
    auto firstCollider = [](const PhysicsActor& actor) {
        const std::span<PhysicsShape* const> shapes = actor.GetShapes();
        return shapes.empty() ? nullptr : static_cast<Collider*>(shapes.front()->GetUserData());
    };
    if (m_CollisionRecordCount == m_CollisionRecords.size())
        m_CollisionRecords.emplace_back();
    Collision& record = m_CollisionRecords[m_CollisionRecordCount++];
    // DispatchCollisions tests these bits against CollisionEvents, so that enum and the kit's
    // ContactEvents must number their events alike.
    record.events = static_cast<int32_t>(ToUnderlying(pair.events));
    record.flipped = false;
    record.rigidbodyA = static_cast<Rigidbody*>(pair.actor0->GetUserData());
    record.rigidbodyB = static_cast<Rigidbody*>(pair.actor1->GetUserData());
    record.colliderA = firstCollider(*pair.actor0);
    record.colliderB = firstCollider(*pair.actor1);
    record.relativeVelocity = pair.actor0->GetLinearVelocity() - pair.actor1->GetLinearVelocity();
    record.contacts.clear();
    for (const PhysicsContactPoint& point : pair.points)
        record.contacts.push_back({static_cast<Collider*>(point.shape0->GetUserData()),
                                   static_cast<Collider*>(point.shape1->GetUserData()), point.point, point.normal});
}

// Keeps the instance id, not the pointer, because an earlier handler may destroy the joint before
// its record is dispatched. The component must forget the kit joint now, or it would hold a
// released one.
bool PhysicsManager::OnJointBreak(float impulse, PhysicsJoint& kitJoint)
{
    // The kit releases the broken joint as soon as this returns.
    if (auto* joint = static_cast<Joint*>(kitJoint.GetUserData())) {
        joint->ForgetKitJoint();
        m_JointBreakRecords.push_back({impulse, joint->GetInstanceID()});
    }
    return true;
}

void PhysicsManager::DispatchReports()
{
    // Trigger and collision records hold plain pointers to colliders and bodies. An object
    // destroyed at once by one handler would leave later records dangling, so this is forbidden
    // until all are sent.
    SetDestroyImmediateForbidden(true);
    DispatchTriggers();
    DispatchCollisions();
    DispatchJointBreaks();
    SetDestroyImmediateForbidden(false);
}

void PhysicsManager::DispatchTriggers()
{
    for (const TriggerRecord& record : m_TriggerRecords) {
        const MessageID message = record.status == TriggerStatus::Enter   ? MessageID::OnTriggerEnter
                                  : record.status == TriggerStatus::Leave ? MessageID::OnTriggerExit
                                                                          : MessageID::OnTriggerStay;
        if (GameObject* triggerSide = record.trigger->GetGameObjectPtr())
            triggerSide->SendMessageAny(message, static_cast<Object*>(record.other));
        // The other side hears it on the body that owns its shape.
        const Rigidbody* body = record.other->GetAttachedRigidbody();
        GameObject* otherSide = body ? body->GetGameObjectPtr() : record.other->GetGameObjectPtr();
        if (otherSide)
            otherSide->SendMessageAny(message, static_cast<Object*>(record.trigger));
    }
    m_TriggerRecords.clear();
}

void PhysicsManager::DispatchCollisions()
{
    constexpr std::pair<CollisionEvents, MessageID> kMessages[] = {
        {CollisionEvents::Enter, MessageID::OnCollisionEnter},
        {CollisionEvents::Exit, MessageID::OnCollisionExit},
        {CollisionEvents::Stay, MessageID::OnCollisionStay},
    };
    // One record may carry several events, sent in the order of kMessages, so a touch that starts
    // and ends within a step is heard as Enter, then Exit. Both sides get the same record, and
    // flipped tells whose view it is; it is set back for each event.
    for (size_t i = 0; i < m_CollisionRecordCount; ++i) {
        Collision& record = m_CollisionRecords[i];
        auto sideOf = [](Rigidbody* body, Collider* collider) -> GameObject* {
            if (body)
                return body->GetGameObjectPtr();
            return collider ? collider->GetGameObjectPtr() : nullptr;
        };
        for (const auto& [event, message] : kMessages) {
            if ((record.events & ToUnderlying(event)) == 0)
                continue;
            record.flipped = false;
            if (GameObject* sideA = sideOf(record.rigidbodyA, record.colliderA))
                sideA->SendMessageAny(message, static_cast<const Collision*>(&record));
            record.flipped = true;
            if (GameObject* sideB = sideOf(record.rigidbodyB, record.colliderB))
                sideB->SendMessageAny(message, static_cast<const Collision*>(&record));
        }
    }
    m_CollisionRecordCount = 0;
}

void PhysicsManager::DispatchJointBreaks()
{
    // A handler may break, add or destroy joints; each record is looked up afresh by its id.
    for (size_t i = 0; i < m_JointBreakRecords.size(); ++i) {
        // Copied, and the loop goes by index with a fresh size, so the list may grow during a
        // handler without harm.
        const JointBreakRecord record = m_JointBreakRecords[i];
        const PPtr<Joint> joint(record.jointInstanceID);
        if (Joint* heard = joint.Get(); heard && heard->GetGameObjectPtr() && heard->IsActive())
            heard->GetGameObjectPtr()->SendMessageAny(MessageID::OnJointBreak, record.impulse);
        // Resolved a second time since the handler may have destroyed the joint itself. Inactive
        // joints hear nothing but are removed all the same.
        if (Joint* broken = joint.Get(); broken && broken->GetGameObjectPtr()) {
            broken->GetGameObjectPtr()->RemoveComponent(*broken);
            DestroyObject(broken);
        }
    }
    m_JointBreakRecords.clear();
}

} // namespace Vorna

/*
 * Turns the state of the scene after a step into contact and trigger reports. Contacts are read
 * from Bullet's manifolds, while trigger overlaps are found by separate pair tests. Both passes
 * build a sorted list of the pairs found now and compare it with the list of the previous pass to
 * tell what began, goes on or ended. The lists are swapped before the gathered events are sent,
 * and they are kept up to date even while no receiver is set.
 */
#include "Platform/PhysicsKit/BulletObjects.h"

#include <algorithm>

namespace Vorna {
namespace {

// The user pointer is an actor only when the user index is 0; for other objects the result is
// null, which callers must check for.
BulletActor* ActorOf(const btCollisionObject* object)
{
    return object->getUserIndex() == 0 ? static_cast<BulletActor*>(object->getUserPointer()) : nullptr;
}

/// The solid shapes of another actor that one trigger overlaps, each once.
class TriggerOverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    TriggerOverlapCallback(const BulletShape& trigger, std::vector<BulletShape*>& found)
        : m_Trigger(trigger), m_Found(found)
    {
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override
    {
        // Bullet also passes on points of shapes that are merely close; a positive distance is a
        // gap.
        if (point.getDistance() > 0)
            return 0;
        // The trigger may come as either side of the pair, so its object tells which side is the
        // other one.
        const btCollisionObjectWrapper* other =
            wrapper0->getCollisionObject() == m_Trigger.GetTriggerObject() ? wrapper1 : wrapper0;
        auto* shape = static_cast<BulletShape*>(other->getCollisionShape()->getUserPointer());
        // One shape can give several points, and the list is shared by all the candidates of a
        // trigger, so a shape is looked up before it is added.
        if (shape && !shape->IsTrigger() && std::ranges::find(m_Found, shape) == m_Found.end())
            m_Found.push_back(shape);
        return 0;
    }

private:
    const BulletShape& m_Trigger;
    std::vector<BulletShape*>& m_Found;
};

/// The objects of other actors whose bounds meet a trigger's: those that the trigger may overlap.
class TriggerCandidateCallback final : public btBroadphaseAabbCallback {
public:
    TriggerCandidateCallback(const BulletShape& trigger, std::vector<btCollisionObject*>& found)
        : m_Trigger(trigger), m_Found(found)
    {
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const BulletActor* actor = ActorOf(object);
        // A trigger ignores its own actor, and actors whose collisions are off. `ReportTriggers`
        // relies on this test when it dereferences the actor of each candidate.
        if (actor && actor != &m_Trigger.GetOwner() &&
            (actor->GetActorFlags() & ActorFlags::DisableCollision) == ActorFlags::None)
            m_Found.push_back(object);
        return true;
    }

private:
    const BulletShape& m_Trigger;
    std::vector<btCollisionObject*>& m_Found;
};

} // namespace

// Gathers points and touching pairs from the manifolds, merges them by actor pair, then derives
// the ends of touches from the pairs that are missing. `WasTouching` means the previous step until
// the lists are swapped near the end.
void BulletScene::ReportContacts()
{
    // Only a touch that starts, or one whose going on is asked for, needs its points; the others only go on touching.
    m_GatheredPoints.clear();
    m_TouchingNow.clear();
    for (int i = 0; i < m_Dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *m_Dispatcher->getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two bounds overlap, even with no contact in it.
        if (manifold.getNumContacts() == 0)
            continue;
        BulletActor* actor0 = ActorOf(manifold.getBody0());
        BulletActor* actor1 = ActorOf(manifold.getBody1());
        if (!actor0 || !actor1)
            continue;
        // A pair that asks for nothing is not remembered as touching, so when its groups later ask
        // for `StartTouch`, a touch already going on is reported as new. The table is read here in
        // manifold order and below in serial order, so it must hold the same value both ways.
        const ContactEvents wanted = m_ContactGroupFlags[actor0->GetContactGroup()][actor1->GetContactGroup()];
        if (wanted == ContactEvents::None)
            continue;
        // The lower serial goes first, so that a pair has one key however Bullet orders it: 7 and
        // 3 become {3, 7}.
        const bool swap = actor0->GetSerial() > actor1->GetSerial();
        if (swap)
            std::swap(actor0, actor1);
        const PairKey key{actor0->GetSerial(), actor1->GetSerial()};
        const bool needsPoints = (wanted & ContactEvents::Touch) != ContactEvents::None || !WasTouching(key);
        bool touches = false;
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // A manifold can keep points whose surfaces have drawn apart; beyond the threshold
            // they are no touch.
            if (point.getDistance() > manifold.getContactProcessingThreshold())
                continue;
            // Part and index numbers belong to the manifold's own sides, so the actors are fetched
            // from it again: `actor0` and `actor1` may have been swapped.
            BulletShape* shape0 = ActorOf(manifold.getBody0())->FindShapeOfContact(point.m_partId0, point.m_index0);
            BulletShape* shape1 = ActorOf(manifold.getBody1())->FindShapeOfContact(point.m_partId1, point.m_index1);
            if (!shape0 || !shape1)
                continue;
            touches = true;
            // One valid point proves the touch, and the others would not be reported.
            if (!needsPoints)
                break;
            // Bullet's normal points from the second body to the first.
            const Vector3f normal = FromBullet(point.m_normalWorldOnB);
            const Vector3f where = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // Shapes follow the swapped actors, and the normal is negated below for the same
            // reason: it must still point from the second actor to the first.
            if (swap)
                std::swap(shape0, shape1);
            m_GatheredPoints.push_back({actor0,
                                        actor1,
                                        shape0->GetSerial(),
                                        shape1->GetSerial(),
                                        m_GatheredPoints.size(),
                                        {shape0, shape1, where, swap ? -normal : normal}});
        }
        if (touches)
            m_TouchingNow.push_back({key, {actor0, actor1}});
    }
    // Grouped by actor pair and shape pair, in the order of creation.
    std::ranges::sort(m_GatheredPoints, [](const GatheredPoint& a, const GatheredPoint& b) {
        // The sort is not stable, so the position at gathering breaks ties and keeps the points of
        // one shape pair in manifold order.
        return std::tuple(a.actor0->GetSerial(), a.actor1->GetSerial(), a.shapeSerial0, a.shapeSerial1, a.order) <
               std::tuple(b.actor0->GetSerial(), b.actor1->GetSerial(), b.shapeSerial0, b.shapeSerial1, b.order);
    });
    auto byKey = [](const TouchingEntry& a, const TouchingEntry& b) { return a.first < b.first; };
    std::ranges::sort(m_TouchingNow, byKey);
    // Two actors can share several manifolds and so be entered more than once. Only neighbours are
    // compared, which is why the sort comes first.
    const auto duplicates = std::ranges::unique(m_TouchingNow, {}, &TouchingEntry::first);
    m_TouchingNow.erase(duplicates.begin(), duplicates.end());

    m_ContactReports.clear();
    m_PointBuffer.clear();
    // Filled completely before any report is made: the reports hold spans into this buffer, and a
    // later growth would leave them dangling.
    for (const GatheredPoint& point : m_GatheredPoints)
        m_PointBuffer.push_back(point.point);
    // Each round takes the run of points that belong to one actor pair and makes at most one
    // report of it.
    for (size_t begin = 0; begin < m_GatheredPoints.size();) {
        size_t end = begin;
        while (end < m_GatheredPoints.size() && m_GatheredPoints[end].actor0 == m_GatheredPoints[begin].actor0 &&
               m_GatheredPoints[end].actor1 == m_GatheredPoints[begin].actor1)
            ++end;
        BulletActor* actor0 = m_GatheredPoints[begin].actor0;
        BulletActor* actor1 = m_GatheredPoints[begin].actor1;
        const ContactEvents wanted = m_ContactGroupFlags[actor0->GetContactGroup()][actor1->GetContactGroup()];
        // Groups that ask for `StartTouch` and `Touch` get 2 | 8 = 10 in the first step and 8
        // while the touch lasts. A new touch that asks only for `EndTouch` yields no event here
        // and sends nothing.
        ContactEvents events = wanted & ContactEvents::Touch;
        if (!WasTouching({actor0->GetSerial(), actor1->GetSerial()}))
            events = events | (wanted & ContactEvents::StartTouch);
        if (events != ContactEvents::None)
            m_ContactReports.push_back({actor0, actor1, events, std::span(m_PointBuffer).subspan(begin, end - begin)});
        begin = end;
    }
    // A pair of the last step that is absent now has parted. Its actors are read here, so a
    // released actor must already be gone from `m_Touching`.
    for (const auto& [key, pair] : m_Touching) {
        // The order looks only at the key, so the entry searched for needs no actors.
        if (std::ranges::binary_search(m_TouchingNow, TouchingEntry{key, {}}, byKey))
            continue;
        const ContactEvents wanted =
            m_ContactGroupFlags[pair.actor0->GetContactGroup()][pair.actor1->GetContactGroup()];
        if ((wanted & ContactEvents::EndTouch) != ContactEvents::None)
            m_ContactReports.push_back({pair.actor0, pair.actor1, ContactEvents::EndTouch, {}});
    }
    // Both vectors keep their storage for the next step, and the old list is cleared when that
    // step begins.
    std::swap(m_Touching, m_TouchingNow);
    // A receiver set later does not hear of a start for touches that began before it came, as they
    // are already recorded.
    if (m_Reports)
        for (const PhysicsContactPair& pair : m_ContactReports)
            m_Reports->OnContact(pair);
}

bool BulletScene::WasTouching(const PairKey& key) const
{
    // A binary search works only because each step sorts its list before it becomes `m_Touching`.
    return std::ranges::binary_search(m_Touching, TouchingEntry{key, {}},
                                      [](const TouchingEntry& a, const TouchingEntry& b) { return a.first < b.first; });
}

void BulletScene::ReportTriggers()
{
    auto byKey = [](const TriggerOverlap& a, const TriggerOverlap& b) { return a.first < b.first; };
    m_TriggerEvents.clear();
    m_TriggerOverlapsNow.clear();
    // A pair whose two actors are static or asleep and unchanged since the last pass overlaps as it did then: only
    // the other pairs are tested again.
    const uint64_t lastPass = m_TriggerPasses;
    // A change stamped 5 forces a full test in the pass that starts with the count at 5; reuse is
    // allowed again from 6. Overlaps that the group rules filtered out were not recorded, so they
    // could not be restored from the last pass.
    const bool groupsKept = m_GroupsChangedInPass < lastPass;
    for (BulletShape* shape : m_Triggers) {
        BulletShape& trigger = *shape;
        const BulletActor& owner = trigger.GetOwner();
        // The overlaps of a trigger whose actor has left the world are not renewed, so they end
        // with `Leave` below.
        if (!owner.IsInWorld())
            continue;
        const bool triggerRests = groupsKept && owner.IsRestingSince(lastPass);
        btCollisionObject* triggerObject = trigger.GetTriggerObject();
        m_TriggerCandidates.clear();
        btVector3 min, max;
        // Taken from the current transform, so the candidates do not depend on the bounds stored
        // in the broadphase.
        triggerObject->getCollisionShape()->getAabb(triggerObject->getWorldTransform(), min, max);
        TriggerCandidateCallback candidates(trigger, m_TriggerCandidates);
        m_World->getBroadphase()->aabbTest(min, max, candidates);
        m_TriggerBuffer.clear();
        TriggerOverlapCallback callback(trigger, m_TriggerBuffer);
        for (btCollisionObject* object : m_TriggerCandidates) {
            BulletActor& other = *ActorOf(object);
            // Both sides must have rested: if either moved, the old answer no longer holds.
            if (!triggerRests || !other.IsRestingSince(lastPass)) {
                m_World->contactPairTest(triggerObject, object, callback);
                continue;
            }
            // Copies the last answer for this resting pair: a solid shape overlaps now exactly if
            // the pair was recorded then.
            for (PhysicsShape* otherShape : other.GetShapes()) {
                auto& solid = static_cast<BulletShape&>(*otherShape);
                const TriggerOverlap overlap{{trigger.GetSerial(), solid.GetSerial()}, {}};
                if (!solid.IsTrigger() && std::ranges::binary_search(m_TriggerOverlaps, overlap, byKey) &&
                    std::ranges::find(m_TriggerBuffer, &solid) == m_TriggerBuffer.end())
                    m_TriggerBuffer.push_back(&solid);
            }
        }
        // Makes the events of one trigger follow the serials of the other shapes instead of the
        // broadphase's order.
        std::ranges::sort(m_TriggerBuffer, {}, &BulletShape::GetSerial);
        for (BulletShape* other : m_TriggerBuffer) {
            // Filtered after the overlap tests, so a recorded pair that may no longer touch drops
            // out here and gets a `Leave`.
            if (!ShapesMayTouch(trigger, *other))
                continue;
            const TriggerOverlap overlap{{trigger.GetSerial(), other->GetSerial()}, {&trigger, other}};
            // Compared with the previous pass, which stays untouched until the swap: recorded
            // there means `Stay`, otherwise `Enter`.
            const bool known = std::ranges::binary_search(m_TriggerOverlaps, overlap, byKey);
            m_TriggerOverlapsNow.push_back(overlap);
            m_TriggerEvents.push_back({&trigger, other, known ? TriggerStatus::Stay : TriggerStatus::Enter});
        }
    }
    ++m_TriggerPasses;
    // Needed by the searches for `Leave` just below and by those of the next pass.
    std::ranges::sort(m_TriggerOverlapsNow, byKey);
    // These entries hold pointers from the last pass, so a released shape must have been removed
    // from the list before this.
    for (const TriggerOverlap& overlap : m_TriggerOverlaps)
        if (!std::ranges::binary_search(m_TriggerOverlapsNow, overlap, byKey))
            m_TriggerEvents.push_back({overlap.second.first, overlap.second.second, TriggerStatus::Leave});
    // Done before the early return, so that an overlap found without a receiver counts as known
    // once there is one.
    std::swap(m_TriggerOverlaps, m_TriggerOverlapsNow);
    if (!m_Reports)
        return;
    // The status values are the same bits as the trigger flags. A trigger with `TriggerOnEnter`
    // and `TriggerOnLeave` has 3: `Enter` gives 3 & 1 = 1 and is sent, `Stay` gives 3 & 4 = 0 and
    // is not.
    for (const TriggerEvent& event : m_TriggerEvents)
        if ((ToUnderlying(event.trigger->GetFlags()) & static_cast<uint32_t>(event.status)) != 0)
            m_Reports->OnTrigger(*event.trigger, *event.other, event.status);
}

} // namespace Vorna

#include "Platform/PhysicsKit/BulletObjects.h"

#include <algorithm>

namespace Vorna {
namespace {

BulletActor* ActorOf(const btCollisionObject* object)
{
    return object->getUserIndex() == 0 ? static_cast<BulletActor*>(object->getUserPointer()) : nullptr;
}

struct GatheredPoint {
    BulletActor* actor0;
    BulletActor* actor1;
    uint64_t shapeSerial0, shapeSerial1;
    size_t order; ///< Keeps the points of a shape pair in Bullet's order.
    PhysicsContactPoint point;
};

/// The solid shapes that one trigger overlaps, each once.
class TriggerOverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    TriggerOverlapCallback(const BulletShape& trigger, std::vector<BulletShape*>& found)
        : m_Trigger(trigger), m_Found(found)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const BulletActor* actor = ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return actor && actor != &m_Trigger.GetOwner() &&
               (actor->GetActorFlags() & ActorFlags::DisableCollision) == ActorFlags::None;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override
    {
        if (point.getDistance() > 0)
            return 0;
        const btCollisionObjectWrapper* other =
            wrapper0->getCollisionObject() == m_Trigger.GetTriggerObject() ? wrapper1 : wrapper0;
        auto* shape = static_cast<BulletShape*>(other->getCollisionShape()->getUserPointer());
        if (shape && !shape->IsTrigger() && std::ranges::find(m_Found, shape) == m_Found.end())
            m_Found.push_back(shape);
        return 0;
    }

private:
    const BulletShape& m_Trigger;
    std::vector<BulletShape*>& m_Found;
};

} // namespace

void BulletScene::ReportContacts()
{
    std::vector<GatheredPoint> gathered;
    for (int i = 0; i < m_Dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *m_Dispatcher->getManifoldByIndexInternal(i);
        if (manifold.getNumContacts() == 0)
            continue;
        BulletActor* actor0 = ActorOf(manifold.getBody0());
        BulletActor* actor1 = ActorOf(manifold.getBody1());
        if (!actor0 || !actor1)
            continue;
        if (m_ContactGroupFlags[actor0->GetContactGroup()][actor1->GetContactGroup()] == ContactEvents::None)
            continue;
        const bool swap = actor0->GetSerial() > actor1->GetSerial();
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            if (point.getDistance() > manifold.getContactProcessingThreshold())
                continue;
            BulletShape* shape0 = actor0->FindShapeOfChild(point.m_index0);
            BulletShape* shape1 = actor1->FindShapeOfChild(point.m_index1);
            if (!shape0 || !shape1)
                continue;
            // Bullet's normal points from the second body to the first.
            Vector3f normal = FromBullet(point.m_normalWorldOnB);
            const Vector3f where = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            if (swap)
                gathered.push_back({actor1,
                                    actor0,
                                    shape1->GetSerial(),
                                    shape0->GetSerial(),
                                    gathered.size(),
                                    {shape1, shape0, where, -normal}});
            else
                gathered.push_back({actor0,
                                    actor1,
                                    shape0->GetSerial(),
                                    shape1->GetSerial(),
                                    gathered.size(),
                                    {shape0, shape1, where, normal}});
        }
    }
    // Grouped by actor pair and shape pair, in the order of creation.
    std::ranges::sort(gathered, [](const GatheredPoint& a, const GatheredPoint& b) {
        return std::tuple(a.actor0->GetSerial(), a.actor1->GetSerial(), a.shapeSerial0, a.shapeSerial1, a.order) <
               std::tuple(b.actor0->GetSerial(), b.actor1->GetSerial(), b.shapeSerial0, b.shapeSerial1, b.order);
    });

    std::map<PairKey, TouchingPair> touching;
    std::vector<PhysicsContactPair> reports;
    m_PointBuffer.clear();
    for (const GatheredPoint& point : gathered)
        m_PointBuffer.push_back(point.point);
    for (size_t begin = 0; begin < gathered.size();) {
        size_t end = begin;
        while (end < gathered.size() && gathered[end].actor0 == gathered[begin].actor0 &&
               gathered[end].actor1 == gathered[begin].actor1)
            ++end;
        BulletActor* actor0 = gathered[begin].actor0;
        BulletActor* actor1 = gathered[begin].actor1;
        const PairKey key{actor0->GetSerial(), actor1->GetSerial()};
        const ContactEvents wanted = m_ContactGroupFlags[actor0->GetContactGroup()][actor1->GetContactGroup()];
        ContactEvents events = wanted & ContactEvents::Touch;
        if (!m_Touching.contains(key))
            events = events | (wanted & ContactEvents::StartTouch);
        touching.emplace(key, TouchingPair{actor0, actor1});
        if (events != ContactEvents::None)
            reports.push_back({actor0, actor1, events, std::span(m_PointBuffer).subspan(begin, end - begin)});
        begin = end;
    }
    for (const auto& [key, pair] : m_Touching) {
        if (touching.contains(key))
            continue;
        const ContactEvents wanted =
            m_ContactGroupFlags[pair.actor0->GetContactGroup()][pair.actor1->GetContactGroup()];
        if ((wanted & ContactEvents::EndTouch) != ContactEvents::None)
            reports.push_back({pair.actor0, pair.actor1, ContactEvents::EndTouch, {}});
    }
    m_Touching = std::move(touching);
    if (m_Reports)
        for (const PhysicsContactPair& pair : reports)
            m_Reports->OnContact(pair);
}

void BulletScene::ReportTriggers()
{
    struct TriggerEvent {
        BulletShape* trigger;
        BulletShape* other;
        TriggerStatus status;
    };
    std::vector<TriggerEvent> events;
    std::map<PairKey, std::pair<BulletShape*, BulletShape*>> overlaps;
    for (const std::unique_ptr<BulletActor>& actor : m_Actors) {
        if (!actor->IsInWorld())
            continue;
        for (PhysicsShape* shape : actor->GetShapes()) {
            auto& trigger = static_cast<BulletShape&>(*shape);
            if (!trigger.GetTriggerObject())
                continue;
            m_TriggerBuffer.clear();
            TriggerOverlapCallback callback(trigger, m_TriggerBuffer);
            m_World->contactTest(trigger.GetTriggerObject(), callback);
            std::ranges::sort(m_TriggerBuffer, {}, &BulletShape::GetSerial);
            for (BulletShape* other : m_TriggerBuffer) {
                if (!ShapesMayTouch(trigger, *other))
                    continue;
                const PairKey key{trigger.GetSerial(), other->GetSerial()};
                const bool known = m_TriggerOverlaps.contains(key);
                overlaps.emplace(key, std::pair(&trigger, other));
                events.push_back({&trigger, other, known ? TriggerStatus::Stay : TriggerStatus::Enter});
            }
        }
    }
    for (const auto& [key, pair] : m_TriggerOverlaps)
        if (!overlaps.contains(key))
            events.push_back({pair.first, pair.second, TriggerStatus::Leave});
    m_TriggerOverlaps = std::move(overlaps);
    if (!m_Reports)
        return;
    for (const TriggerEvent& event : events)
        if ((ToUnderlying(event.trigger->GetFlags()) & static_cast<uint32_t>(event.status)) != 0)
            m_Reports->OnTrigger(*event.trigger, *event.other, event.status);
}

} // namespace Vorna

/*
 * Answers ray, sphere and capsule queries against the main scene and switches collisions between
 * two colliders on or off. A query fetches the scene anew, turns the arguments into the kit's
 * form, and maps the shapes found back to colliders through their user data. Without a scene the
 * queries report no hit or an empty list. The list queries return references to reused storage,
 * which the next call of the same query overwrites.
 */
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"

#include <limits>

namespace Vorna {
namespace {

/// The kit takes the largest float for an endless ray.
float ToKitDistance(float maxDistance)
{
    return maxDistance == kInfinity ? std::numeric_limits<float>::max() : maxDistance;
}

// The shape's user data must be its Collider, stored as exactly that pointer type, because the
// cast from void pointer checks nothing. The values follow the field order of RaycastHit.
RaycastHit ToRaycastHit(const PhysicsRaycastHit& hit)
{
    return {hit.point,    hit.normal,     hit.faceIndex,
            hit.distance, {hit.u, hit.v}, static_cast<Collider*>(hit.shape->GetUserData())};
}

// One list for the whole process, not one per manager. It keeps its capacity between calls, so
// repeated queries seldom allocate.
std::vector<RaycastHit>& GetRaycastAllResults()
{
    static std::vector<RaycastHit> results;
    return results;
}

// Holds the kit's own hits, apart from the converted ones, so that both lists can be reused.
std::vector<PhysicsRaycastHit>& GetKitHits()
{
    static std::vector<PhysicsRaycastHit> hits;
    return hits;
}

} // namespace

// On a miss, or without a scene, hit is left as the caller passed it, so read it only after true.
bool PhysicsManager::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask)
{
    VORNA_PROFILE("Physics.Raycast", Physics);
    PhysicsRaycastHit kitHit;
    const PhysicsScene* scene = GetPhysicsScene();
    if (!scene || !scene->RaycastClosest(ray.origin, ray.direction, ToKitDistance(maxDistance), layerMask, kitHit))
        return false;
    hit = ToRaycastHit(kitHit);
    return true;
}

// Asks for any hit, not the closest, and so can't say what was struck. The flare occlusion query
// comes through here as well.
bool PhysicsManager::RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask)
{
    VORNA_PROFILE("Physics.Raycast", Physics);
    const PhysicsScene* scene = GetPhysicsScene();
    return scene && scene->RaycastAny(ray.origin, ray.direction, ToKitDistance(maxDistance), layerMask);
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask)
{
    VORNA_PROFILE("Physics.RaycastAll", Physics);
    std::vector<RaycastHit>& results = GetRaycastAllResults();
    // Cleared before the scene is looked up, so that a call without a scene returns an empty list
    // and not the hits of the call before.
    results.clear();
    if (const PhysicsScene* scene = GetPhysicsScene()) {
        std::vector<PhysicsRaycastHit>& hits = GetKitHits();
        scene->RaycastAll(ray.origin, ray.direction, ToKitDistance(maxDistance), layerMask, hits);
        for (const PhysicsRaycastHit& hit : hits)
            results.push_back(ToRaycastHit(hit));
    }
    return results;
}

// The kit fills m_OverlapShapes and the colliders are copied out in the same order, one entry per
// shape. A caller that queries again while walking the result must copy it first.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    VORNA_PROFILE("Physics.OverlapSphere", Physics);
    m_OverlapResults.clear();
    if (const PhysicsScene* scene = GetPhysicsScene()) {
        scene->OverlapSphere(center, radius, layerMask, m_OverlapShapes);
        m_OverlapResults.reserve(m_OverlapShapes.size());
        for (const PhysicsShape* shape : m_OverlapShapes)
            m_OverlapResults.push_back(static_cast<Collider*>(shape->GetUserData()));
    }
    return m_OverlapResults;
}

bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    VORNA_PROFILE("Physics.TestSphere", Physics);
    const PhysicsScene* scene = GetPhysicsScene();
    return scene && scene->CheckSphere(center, radius, layerMask);
}

bool PhysicsManager::CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask)
{
    VORNA_PROFILE("Physics.CheckCapsule", Physics);
    const PhysicsScene* scene = GetPhysicsScene();
    return scene && scene->CheckCapsule(start, end, radius, layerMask);
}

// The rule is set on the two kit shapes, not on the colliders, which is why both shapes must exist
// already; otherwise the call logs an error and changes nothing.
void PhysicsManager::IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore)
{
    PhysicsShape* shape1 = collider1.GetShape();
    PhysicsShape* shape2 = collider2.GetShape();
    if (!shape1 || !shape2) {
        LogError("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    // The scene is taken from the first shape's actor, not from GetPhysicsScene, so the rule goes
    // to the scene that shape is really in.
    shape1->GetActor().GetScene().SetShapePairIgnored(*shape1, *shape2, ignore);
}

} // namespace Vorna

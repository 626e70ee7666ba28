/*
 * Answers ray, sphere and capsule queries in two phases. Bullet's broadphase first gathers the
 * collision objects whose bounds the ray or box meets; then the shapes of these objects are
 * filtered by group and tested exactly. Results go to a visitor whose return value says whether to
 * go on, and the public queries differ mainly in that visitor: it keeps the nearest hit, stops at
 * the first or collects them. A scene without a broadphase finds nothing.
 */
#include "Platform/PhysicsKit/BulletObjects.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

class ObjectsAlongRay final : public btBroadphaseRayCallback {
public:
    ObjectsAlongRay(const btVector3& direction, float length, std::vector<const btCollisionObject*>& objects)
        : m_Objects(objects)
    {
        // The broadphase multiplies by these reciprocals instead of dividing. An axis along which
        // the ray does not move gets a huge number in place of a division by zero.
        for (int axis = 0; axis < 3; ++axis)
            m_rayDirectionInverse[axis] = direction[axis] == 0 ? BT_LARGE_FLOAT : 1 / direction[axis];
        // A set sign tells the box test that the ray meets the upper bound of that axis first.
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        // The direction has unit length, so the ray's parameter at its end is simply its length.
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        // Only noted here; the exact tests run once the broadphase has finished its walk.
        m_Objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& m_Objects;
};

class ObjectsInBox final : public btBroadphaseAabbCallback {
public:
    explicit ObjectsInBox(std::vector<const btCollisionObject*>& objects) : m_Objects(objects) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        m_Objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& m_Objects;
};

/// Every shape that the object holds: an actor's solid ones, or the one of a trigger.
template <class Visit> bool VisitShapesOf(const btCollisionObject& object, Visit&& visit)
{
    // The cast holds only while each object in the broadphase carries a compound shape, even for a
    // single child. A child without a user pointer is skipped, and a visitor's false is passed up
    // so that the caller's loop over the objects can end too.
    const auto* compound = static_cast<const btCompoundShape*>(object.getCollisionShape());
    for (int child = 0; child < compound->getNumChildShapes(); ++child)
        if (auto* shape = static_cast<BulletShape*>(compound->getChildShape(child)->getUserPointer()))
            if (!visit(*shape))
                return false;
    return true;
}

bool InMask(const BulletShape& shape, uint32_t groupMask)
{
    // The shift comes before the `&`: group 3 with mask 8 gives 1. The group must stay below 32,
    // as a wider shift of a 32-bit value is undefined.
    return (groupMask >> shape.GetGroup() & 1) != 0;
}

bool IsRaycastable(const BulletShape& shape)
{
    return (shape.GetFlags() & ShapeFlags::DisableRaycasting) == ShapeFlags::None;
}

} // namespace

// Finds where the ray leaves the scene's bounds, by taking the farther crossing on each axis and
// the smallest of these. With bounds from -10 to 10, an origin at 0 and a direction along +X, the
// ray leaves at 10, so an infinite length becomes 11 and a length of 5 stays 5.
float BulletScene::ClipToSceneBounds(const Vector3f& origin, const Vector3f& direction, float maxDistance) const
{
    // Bullet traces segments: an endless ray ends a little beyond the bounds of everything in the scene.
    btVector3 min, max;
    m_Broadphase->getBroadphaseAabb(min, max);
    float leave = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this axis's two planes crosses neither, so the axis sets no limit.
        if (direction[axis] == 0)
            continue;
        const float t0 = (min[axis] - origin[axis]) / direction[axis];
        const float t1 = (max[axis] - origin[axis]) / direction[axis];
        leave = std::min(leave, std::max(t0, t1));
    }
    // Leaving before the origin means that the whole scene lies behind the ray; -1 tells the
    // caller to skip the query.
    if (!(leave >= 0))
        return -1;
    return std::min(maxDistance, leave + 1);
}

// Calls `visit` with one hit for each shape struck, in the broadphase's order and not by distance,
// until it returns false. Refused input reports through the guard and visits nothing.
template <class Visit>
void BulletScene::VisitShapesAlongRay(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                      uint32_t groupMask, Visit&& visit) const
{
    if (!m_Broadphase)
        return;
    const Guard& guard = GetGuard();
    if (!guard.Finite(origin, "a ray's origin") || !guard.Finite(direction, "a ray's direction"))
        return;
    // Written as a negation so that a NaN is refused as well. Infinity passes and is cut just
    // below.
    if (!(maxDistance > 0)) {
        guard.Refuse("a ray's length must be positive");
        return;
    }
    // The end point is computed from this length, and an infinite one would give infinite or NaN
    // coordinates.
    const float length = ClipToSceneBounds(origin, direction, maxDistance);
    if (length < 0)
        return;
    std::vector<const btCollisionObject*> objects;
    ObjectsAlongRay callback(ToBullet(direction), length, objects);
    m_Broadphase->rayTest(ToBullet(origin), ToBullet(origin + direction * length), callback);
    for (const btCollisionObject* object : objects) {
        const bool goOn = VisitShapesOf(*object, [&](BulletShape& shape) {
            if (!InMask(shape, groupMask) || !IsRaycastable(shape))
                return true;
            PhysicsRaycastHit hit;
            // The broadphase met only the object's bounds; this decides whether the shape itself
            // is struck, and where.
            if (!shape.Raycast(origin, direction, length, hit))
                return true;
            return visit(hit);
        });
        if (!goOn)
            return;
    }
}

// Visits shapes of the objects whose bounds meet the box, so a visited shape may still lie outside
// it: the visitor must make the exact test. Triggers and shapes with raycasting disabled are
// visited too.
template <class Visit>
void BulletScene::VisitShapesInBox(const Vector3f& min, const Vector3f& max, uint32_t groupMask, Visit&& visit) const
{
    if (!m_Broadphase)
        return;
    std::vector<const btCollisionObject*> objects;
    ObjectsInBox callback(objects);
    m_Broadphase->aabbTest(ToBullet(min), ToBullet(max), callback);
    for (const btCollisionObject* object : objects) {
        // A shape outside the mask counts as a wish to go on, without reaching the visitor.
        const bool goOn =
            VisitShapesOf(*object, [&](BulletShape& shape) { return !InMask(shape, groupMask) || visit(shape); });
        if (!goOn)
            return;
    }
}

bool BulletScene::RaycastClosest(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                 uint32_t groupMask, PhysicsRaycastHit& hit) const
{
    bool found = false;
    VisitShapesAlongRay(origin, direction, maxDistance, groupMask, [&](const PhysicsRaycastHit& candidate) {
        // `found` is tested first because `hit` may hold anything on entry. On a miss it is left
        // as the caller passed it, and of two equal distances the first visited stays.
        if (!found || candidate.distance < hit.distance) {
            hit = candidate;
            found = true;
        }
        // Hits come unsorted, so a nearer one may still follow.
        return true;
    });
    return found;
}

// The nearest hit among the shapes that `caster` could collide with. The mask lets every group
// through because `ShapesMayTouch` judges the pair instead.
bool BulletScene::RaycastFrom(const BulletShape& caster, const Vector3f& origin, const Vector3f& direction,
                              float maxDistance, PhysicsRaycastHit& hit) const
{
    const auto touches = [](const BulletShape& shape) {
        return (shape.GetOwner().GetActorFlags() & ActorFlags::DisableCollision) == ActorFlags::None;
    };
    if (!touches(caster))
        return false;
    bool found = false;
    VisitShapesAlongRay(origin, direction, maxDistance, ~0u, [&](const PhysicsRaycastHit& candidate) {
        // Scene rays find triggers and actors whose collisions are off too, but they hold nothing up.
        const auto& shape = static_cast<const BulletShape&>(*candidate.shape);
        // Filtering comes before `hit` is overwritten, so that something ignored does not hide
        // what lies behind it: with a trigger at 1 and solid ground at 2, the result is the ground
        // at 2.
        if ((!found || candidate.distance < hit.distance) && !shape.IsTrigger() && touches(shape) &&
            ShapesMayTouch(caster, shape)) {
            hit = candidate;
            found = true;
        }
        return true;
    });
    return found;
}

bool BulletScene::RaycastAny(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                             uint32_t groupMask) const
{
    bool found = false;
    VisitShapesAlongRay(origin, direction, maxDistance, groupMask, [&](const PhysicsRaycastHit&) {
        found = true;
        // One hit settles the answer, so the rest of the walk is dropped.
        return false;
    });
    return found;
}

void BulletScene::RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t groupMask,
                             std::vector<PhysicsRaycastHit>& hits) const
{
    hits.clear();
    VisitShapesAlongRay(origin, direction, maxDistance, groupMask, [&](const PhysicsRaycastHit& hit) {
        hits.push_back(hit);
        return true;
    });
}

void BulletScene::OverlapSphere(const Vector3f& center, float radius, uint32_t groupMask,
                                std::vector<PhysicsShape*>& shapes) const
{
    // Emptied before the checks, so that refused input leaves no results of an earlier query.
    shapes.clear();
    const Guard& guard = GetGuard();
    if (!guard.Finite(center, "a sphere's centre") || !guard.NotNegative(radius, "a radius"))
        return;
    const Vector3f reach(radius, radius, radius);
    VisitShapesInBox(center - reach, center + reach, groupMask, [&](BulletShape& shape) {
        // The box has corners outside the sphere: with radius 1, a point 0.9 away along each axis
        // is inside the box but about 1.56 from the centre.
        if (shape.OverlapsSphere(center, radius))
            shapes.push_back(&shape);
        return true;
    });
}

bool BulletScene::CheckSphere(const Vector3f& center, float radius, uint32_t groupMask) const
{
    // A capsule whose two ends coincide is a sphere.
    return CheckCapsule(center, center, radius, groupMask);
}

bool BulletScene::CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t groupMask) const
{
    const Guard& guard = GetGuard();
    if (!guard.Finite(start, "a capsule's end") || !guard.Finite(end, "a capsule's end") ||
        !guard.NotNegative(radius, "a radius"))
        return false;
    const Vector3f reach(radius, radius, radius);
    bool found = false;
    // The ends may come in any order, so the box is taken from the smaller and the larger of each
    // coordinate and then widened by the radius.
    VisitShapesInBox(Min(start, end) - reach, Max(start, end) + reach, groupMask, [&](BulletShape& shape) {
        // Squares are compared to spare a root, and a distance of exactly the radius counts as
        // touching. Overwriting `found` is harmless, since the walk stops as soon as it is true.
        found = shape.SqrDistanceToSegment(start, end, radius) <= radius * radius;
        return !found;
    });
    return found;
}

} // namespace Vorna

/*
 * Answers ray casts and segment distances for convex hulls, triangle meshes and height fields.
 * Both queries switch on the shape's kind. Hull triangles are walked by hand, a mesh hands its own
 * to the same small callback objects, which keep the best result so far, and a height field casts
 * its own rays. Mesh and height field rays are first clipped to the shape's bounds, so Bullet only
 * walks the stretch that can hit. Any other kind reports no hit, or an infinite distance.
 */
#include "Platform/PhysicsKit/KitMeshData.h"

#include <algorithm>
#include <cmath>

// Rays and distances against the shapes that are no primitive, in the shape's own frame.

namespace Vorna {

namespace {

/// The stretch of the ray inside the box, as distances along it; false when it misses.
bool ClipRayToBox(const Vector3f& origin, const Vector3f& direction, const Vector3f& min, const Vector3f& max,
                  float maxDistance, float& enter, float& leave)
{
    // Each axis narrows the stretch to the part between its two planes. For x from 0 to 1, an
    // origin at x = -2 and direction +x, the planes lie at 2 and 3, so the ray is inside from 2 to
    // 3.
    enter = 0;
    leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to the planes never crosses them, so only its origin decides; dividing
        // would give 0 / 0 for an origin lying on a plane.
        if (direction[axis] == 0) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis])
                return false;
            continue;
        }
        float t0 = (min[axis] - origin[axis]) / direction[axis];
        float t1 = (max[axis] - origin[axis]) / direction[axis];
        // A ray running towards the negative side meets the max plane first.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // Equality counts as a hit, so a ray that only touches an edge or corner still passes.
    return enter <= leave;
}

/// The nearest front face that a ray meets, among the triangles Bullet hands over.
class NearestTriangle final : public btTriangleCallback {
public:
    // `distance` starts as the limit and shrinks with each hit, so one comparison rejects both
    // what is too far and what is behind an earlier hit.
    NearestTriangle(const Vector3f& origin, const Vector3f& direction, float maxDistance)
        : distance(maxDistance), m_Origin(origin), m_Direction(direction)
    {
    }

    void processTriangle(btVector3* triangle, int, int triangleIndex) override
    {
        float t, weightB, weightC;
        const Vector3f a = FromBullet(triangle[0]), b = FromBullet(triangle[1]), c = FromBullet(triangle[2]);
        // Of equally distant triangles the lowest index wins, so a hit on a shared edge does not
        // depend on the order of Bullet's traversal. `found` lets a first hit at exactly the
        // maximum distance through.
        if (!TriangleGeometry::Raycast(m_Origin, m_Direction, a, b, c, t, weightB, weightC) || t > distance ||
            (found && t == distance && triangleIndex > face))
            return;
        found = true;
        distance = t;
        face = triangleIndex;
        u = weightB;
        v = weightC;
        normal = NormalizeSafe(Cross(b - a, c - a));
    }

    bool found = false;
    float distance;
    int face = 0;
    float u = 0, v = 0;
    Vector3f normal = Vector3f::kZero;

private:
    Vector3f m_Origin, m_Direction;
};

/// The least squared distance from a segment to the triangles Bullet hands over.
class NearestToSegment final : public btTriangleCallback {
public:
    NearestToSegment(const Vector3f& start, const Vector3f& end) : m_Start(start), m_End(end) {}

    void processTriangle(btVector3* triangle, int, int) override
    {
        // Nothing can be nearer than zero, so the remaining triangles cost only this test.
        if (best == 0)
            return;
        best =
            std::min(best, TriangleGeometry::SqrDistanceFromSegment(m_Start, m_End, FromBullet(triangle[0]),
                                                                    FromBullet(triangle[1]), FromBullet(triangle[2])));
    }

    // Stays infinite when no triangle is handed over.
    float best = kInfinity;

private:
    Vector3f m_Start, m_End;
};

// A plane is a normal and an offset; a point on the surface counts as inside.
bool InsideHull(const PhysicsConvexMesh::Data& hull, const Vector3f& point)
{
    return std::ranges::all_of(hull.planes, [&](const auto& plane) { return Dot(plane.first, point) <= plane.second; });
}

} // namespace

bool BulletShape::RaycastMesh(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                              PhysicsRaycastHit& hit) const
{
    switch (m_Geometry.kind) {
    case ShapeKind::ConvexMesh: {
        const PhysicsConvexMesh::Data& hull = m_ConvexMesh->GetData();
        // The hull is solid to a ray that starts in it: distance zero, a normal straight against
        // the ray, and face 0 as a placeholder.
        if (InsideHull(hull, origin)) {
            hit.distance = 0;
            hit.normal = -direction;
            hit.faceIndex = 0;
            hit.u = hit.v = 0;
            return true;
        }
        NearestTriangle nearest(origin, direction, maxDistance);
        btVector3 corners[3];
        // The indices lie flat, three to a triangle, so t = 6 starts face 2.
        for (size_t t = 0; t < hull.triangles.size(); t += 3) {
            for (int k = 0; k < 3; ++k)
                corners[k] = ToBullet(hull.vertices[hull.triangles[t + k]]);
            nearest.processTriangle(corners, 0, static_cast<int>(t / 3));
        }
        if (!nearest.found)
            return false;
        hit = {nullptr, {}, nearest.normal, nearest.distance, nearest.face, nearest.u, nearest.v};
        return true;
    }
    case ShapeKind::TriangleMesh: {
        const PhysicsTriangleMesh::Data& mesh = m_TriangleMesh->GetData();
        float enter, leave;
        // A flat mesh has bounds without thickness, which would clip a crossing ray to a single
        // point. The slack leaves a short segment that passes through the surface.
        const Vector3f slack(0.001f, 0.001f, 0.001f);
        if (!ClipRayToBox(origin, direction, mesh.boundsMin - slack, mesh.boundsMax + slack, maxDistance, enter, leave))
            return false;
        // Tests the whole ray, not the clipped segment, so the distances already count from
        // `origin`; the segment below only picks the candidate triangles.
        NearestTriangle nearest(origin, direction, maxDistance);
        static_cast<btBvhTriangleMeshShape&>(*m_BulletShape)
            .performRaycast(&nearest, ToBullet(origin + direction * enter), ToBullet(origin + direction * leave));
        if (!nearest.found)
            return false;
        hit = {nullptr, {}, nearest.normal, nearest.distance, nearest.face, nearest.u, nearest.v};
        return true;
    }
    case ShapeKind::HeightField: {
        const auto& field = static_cast<const KitHeightFieldShape&>(*m_BulletShape);
        const PhysicsHeightField::Data& data = m_HeightField->GetData();
        // Spans the full signed 16-bit height range instead of scanning the samples. Rows run
        // along x and columns along z: 5 rows at scale 2 reach x = 8.
        const Vector3f min(0, -32768 * m_HeightFieldScale.y, 0);
        const Vector3f max(static_cast<float>(data.rows - 1) * m_HeightFieldScale.x, 32767 * m_HeightFieldScale.y,
                           static_cast<float>(data.columns - 1) * m_HeightFieldScale.z);
        float enter, leave;
        // A negative scale would swap the corners, so they are sorted first.
        if (!ClipRayToBox(origin, direction, Min(min, max), Max(min, max), maxDistance, enter, leave))
            return false;
        const Vector3f from = origin + direction * enter, to = origin + direction * leave;
        float fraction, u, v;
        int triangle;
        btVector3 normal;
        if (!field.Raycast(ToBullet(from), ToBullet(to), fraction, triangle, normal, u, v))
            return false;
        // The fraction runs along the clipped segment and is mapped back to the ray: enter 2,
        // leave 10 and fraction 0.25 give distance 4.
        hit = {nullptr, {}, FromBullet(normal), enter + (leave - enter) * fraction, triangle, u, v};
        return true;
    }
    default: return false;
    }
}

float BulletShape::SqrDistanceFromSegmentToMesh(const Vector3f& start, const Vector3f& end, float reach) const
{
    switch (m_Geometry.kind) {
    case ShapeKind::ConvexMesh: {
        const PhysicsConvexMesh::Data& hull = m_ConvexMesh->GetData();
        // An end inside the solid hull may be far from every face, so the triangles alone would
        // report a distance above zero.
        if (InsideHull(hull, start) || InsideHull(hull, end))
            return 0;
        NearestToSegment nearest(start, end);
        btVector3 corners[3];
        for (size_t t = 0; t < hull.triangles.size(); t += 3) {
            for (int k = 0; k < 3; ++k)
                corners[k] = ToBullet(hull.vertices[hull.triangles[t + k]]);
            nearest.processTriangle(corners, 0, 0);
        }
        return nearest.best;
    }
    case ShapeKind::TriangleMesh:
    case ShapeKind::HeightField: {
        // The triangles within reach of the segment; with no reach, all of them.
        const btVector3 offset = GetBulletOffset().getOrigin();
        // A huge finite number replaces an infinite reach, so that the box corners stay finite.
        const float slack = std::isfinite(reach) ? reach : 1e30f;
        const btVector3 grow(slack, slack, slack);
        // Bullet's triangles are in its own shape's frame, so the segment is shifted there; a
        // shift leaves distances unchanged.
        const btVector3 a = ToBullet(start) - offset, b = ToBullet(end) - offset;
        btVector3 low = a, high = a;
        low.setMin(b);
        high.setMax(b);
        NearestToSegment nearest(FromBullet(a), FromBullet(b));
        // The box is only a coarse filter: the result may exceed `reach` squared, and is infinite
        // when no triangle comes up.
        static_cast<const btConcaveShape&>(*m_BulletShape).processAllTriangles(&nearest, low - grow, high + grow);
        return nearest.best;
    }
    default: return kInfinity;
    }
}

} // namespace Vorna

#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Ray.h"

namespace Vorna {

/// Boxes that only touch do not intersect.
inline bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    const Vector3f apart = Abs(a.m_Center - b.m_Center);
    const Vector3f reach = a.m_Extent + b.m_Extent;
    return apart.x < reach.x && apart.y < reach.y && apart.z < reach.z;
}

/// The sphere's radius is its w. One that only touches the box does not intersect it.
inline bool IntersectAABBSphere(const AABB& box, const Vector4f& sphere)
{
    return CalculateSqrDistance(sphere.GetXYZ(), box) < Square(sphere.w);
}

inline bool IsAABBBehindPlane(const AABB& box, const Plane& plane)
{
    return plane.GetDistanceToPoint(box.m_Center) + Dot(Abs(plane.normal), box.m_Extent) < 0;
}

/// False when the box lies wholly behind one of the planes.
inline bool IntersectAABBFrustum(std::span<const Plane> planes, const AABB& box)
{
    for (const Plane& plane : planes)
        if (IsAABBBehindPlane(box, plane))
            return false;
    return true;
}

/// The same for those planes only whose bit is set in the mask: bit i stands for plane i.
inline bool IntersectAABBPlaneBounds(const AABB& box, std::span<const Plane> planes, uint32_t planeMask)
{
    for (; planeMask != 0; planeMask &= planeMask - 1)
        if (IsAABBBehindPlane(box, planes[std::countr_zero(planeMask)]))
            return false;
    return true;
}

/// Where along a ray it enters and leaves a volume. `tMin` is negative when the ray starts inside.
struct RayInterval {
    float tMin = -kInfinity;
    float tMax = kInfinity;
};

/// A ray that runs along a face hits the box.
std::optional<RayInterval> IntersectRayAABB(const Ray& ray, const AABB& box);

/// The point where the ray leaves the box.
std::optional<Vector3f> IntersectRayBoxExit(const Ray& ray, const MinMaxAABB& box);

/// Both ends belong to the segment. Nothing when it is parallel to the plane.
std::optional<Vector3f> IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane);

} // namespace Vorna

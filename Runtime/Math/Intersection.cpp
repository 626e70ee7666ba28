#include "Runtime/Math/Intersection.h"

#include <algorithm>

namespace Vorna {
namespace {

/// The stretch of a ray that is left as half spaces cut it down.
struct ClippedRay {
    double tEnter = 0;
    double tLeave = 1e30;

    /// `room` is how far inside the half space the ray starts, `speed` how fast it heads out. False when nothing is
    /// left.
    bool ClipTest(double room, double speed)
    {
        constexpr double kParallel = 1e-10;
        if (std::abs(speed) <= kParallel)
            return room >= 0;
        if (speed < 0)
            tEnter = std::max(tEnter, room / speed);
        else
            tLeave = std::min(tLeave, room / speed);
        return tEnter <= tLeave;
    }
};

} // namespace

std::optional<RayInterval> IntersectRayAABB(const Ray& ray, const AABB& box)
{
    const Vector3f toCenter = box.m_Center - ray.origin;
    RayInterval inside;
    for (int axis = 0; axis < 3; ++axis) {
        const float inverse = 1 / ray.direction[axis];
        const float toFarFace = std::copysign(box.m_Extent[axis], inverse);
        // A ray that runs along a face gives 0 times infinity here; Min and Max pass over a NaN in second place.
        inside.tMin = Max(inside.tMin, (toCenter[axis] - toFarFace) * inverse);
        inside.tMax = Min(inside.tMax, (toCenter[axis] + toFarFace) * inverse);
        if (inside.tMin > inside.tMax || inside.tMax < 0)
            return std::nullopt;
    }
    return inside;
}

std::optional<Vector3f> IntersectRayBoxExit(const Ray& ray, const MinMaxAABB& box)
{
    ClippedRay clipped;
    for (int axis = 2; axis >= 0; --axis) {
        if (!clipped.ClipTest(ray.origin[axis] - box.m_Min[axis], -ray.direction[axis]) ||
            !clipped.ClipTest(box.m_Max[axis] - ray.origin[axis], ray.direction[axis]))
            return std::nullopt;
    }
    return ray.GetPoint(static_cast<float>(clipped.tLeave));
}

std::optional<Vector3f> IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane)
{
    constexpr float kParallel = 1e-6f;
    const float approach = Dot(plane.normal, p1 - p0);
    if (Abs(approach) < kParallel)
        return std::nullopt;
    const float t = -plane.GetDistanceToPoint(p0) / approach;
    if (t < 0 || t > 1)
        return std::nullopt;
    return p0 + (p1 - p0) * t;
}

} // namespace Vorna

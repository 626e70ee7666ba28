/*
 * Answers ray, distance and mass questions about boxes, spheres and capsules, and merges the
 * masses of placed shapes into one body. The public functions pick a formula by shape kind; a
 * point query is a segment query with both ends equal, and the capsule ray test builds on that and
 * on the sphere test. Ray directions must have unit length, because the ray parameter is returned
 * as the distance. Masses are worked out at density 1, and CombineMasses applies the real scale at
 * the end. No state is kept between calls.
 */
#include "Platform/PhysicsKit/ShapeGeometry.h"

#include "Runtime/Math/Scalar.h"

#include <LinearMath/btMatrix3x3.h>

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

// Solves t² + 2bt + c = 0 for a unit direction. From (0, 0, -5) along +Z with radius 1 at the
// origin, c is 24 and b is -5, so the discriminant is 1 and t is 4. `hit` is written only when the
// result is true.
bool RaycastSphere(const Vector3f& center, float radius, const Vector3f& origin, const Vector3f& direction,
                   float maxDistance, LocalRayHit& hit)
{
    const Vector3f offset = origin - center;
    const float c = SqrMagnitude(offset) - radius * radius;
    if (c <= 0) {
        hit = {0, -direction};
        return true;
    }
    const float b = Dot(offset, direction);
    const float discriminant = b * b - c;
    // The start is outside here, so a positive b means the ray is heading away, and a negative
    // discriminant means its line passes the sphere by.
    if (b > 0 || discriminant < 0)
        return false;
    const float t = -b - std::sqrt(discriminant);
    if (t > maxDistance)
        return false;
    hit = {t, Normalize(origin + direction * t - center)};
    return true;
}

// Cuts the ray with the three pairs of faces and keeps the overlap of the spans. With half extents
// of 1, a ray from (-3, 0, 0) along +X enters at 2 and leaves at 4, so it hits at 2 with normal
// (-1, 0, 0).
bool RaycastBox(const Vector3f& halfExtents, const Vector3f& origin, const Vector3f& direction, float maxDistance,
                LocalRayHit& hit)
{
    float enter = -kInfinity, leave = kInfinity;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces would divide by almost zero. It either stays
        // between them all the way, which sets no bound, or misses the box.
        if (Abs(direction[axis]) < 1e-12f) {
            if (Abs(origin[axis]) > halfExtents[axis])
                return false;
            continue;
        }
        float near = (-halfExtents[axis] - origin[axis]) / direction[axis];
        float far = (halfExtents[axis] - origin[axis]) / direction[axis];
        if (near > far)
            std::swap(near, far);
        // The last pair of faces to be entered is the one really hit, so its axis gives the
        // normal. On a tie the earlier axis stays.
        if (near > enter) {
            enter = near;
            enterAxis = axis;
        }
        leave = std::min(leave, far);
        if (enter > leave)
            return false;
    }
    if (leave < 0)
        return false;
    // The span covers the start, so the ray begins inside or on the box. No axis is set when the
    // direction is about zero on all three, and the normal below could not be indexed then.
    if (enter <= 0 || enterAxis < 0) {
        hit = {0, -direction};
        return true;
    }
    if (enter > maxDistance)
        return false;
    Vector3f normal = Vector3f::kZero;
    normal[enterAxis] = direction[enterAxis] > 0 ? -1.0f : 1.0f;
    hit = {enter, normal};
    return true;
}

bool RaycastCapsule(float radius, float halfHeight, const Vector3f& origin, const Vector3f& direction,
                    float maxDistance, LocalRayHit& hit)
{
    // The radius passed is 0, so this measures to the capsule's axis alone, and the real radius is
    // compared afterwards.
    if (SqrDistanceFromSegmentToPrimitive({ShapeKind::Capsule, {}, 0, halfHeight * 2}, origin, origin) <=
        radius * radius) {
        hit = {0, -direction};
        return true;
    }
    bool found = false;
    LocalRayHit best{kInfinity, {}};
    // The side of the cylinder: solve in the XZ plane.
    const float a = direction.x * direction.x + direction.z * direction.z;
    // A ray along Y never crosses the side of the cylinder, and dividing by `a` would blow up;
    // only the caps can be hit then.
    if (a > 1e-12f) {
        const float b = origin.x * direction.x + origin.z * direction.z;
        const float c = origin.x * origin.x + origin.z * origin.z - radius * radius;
        const float discriminant = b * b - a * c;
        if (discriminant >= 0) {
            const float t = (-b - std::sqrt(discriminant)) / a;
            const float y = origin.y + direction.y * t;
            // A negative t means the start is already within the endless cylinder, above or below
            // the capsule, or past it. Beyond the half height the side has ended and the caps
            // decide.
            if (t >= 0 && Abs(y) <= halfHeight) {
                const Vector3f point = origin + direction * t;
                best = {t, Normalize(Vector3f(point.x, 0, point.z))};
                found = true;
            }
        }
    }
    // Whole spheres are tested though only their outer halves belong to the surface. Their inner
    // halves lie within the capsule, so a ray reaching one has already met a nearer surface. The
    // range is checked once, on the nearest hit.
    for (const float capY : {-halfHeight, halfHeight}) {
        LocalRayHit capHit;
        if (RaycastSphere({0, capY, 0}, radius, origin, direction, kInfinity, capHit) &&
            capHit.distance < best.distance) {
            best = capHit;
            found = true;
        }
    }
    if (!found || best.distance > maxDistance)
        return false;
    hit = best;
    return true;
}

Vector3f ClosestPointOnSegment(const Vector3f& start, const Vector3f& end, const Vector3f& point)
{
    const Vector3f segment = end - start;
    const float lengthSquared = SqrMagnitude(segment);
    // Start and end coincide for point queries, and the division below needs a length.
    if (lengthSquared <= 0)
        return start;
    const float t = std::clamp(Dot(point - start, segment) / lengthSquared, 0.0f, 1.0f);
    return start + segment * t;
}

float SqrDistanceToBox(const Vector3f& halfExtents, const Vector3f& point)
{
    // Only the axes on which the point lies beyond a face count: half extents of 1 and the point
    // (3, 2, 0) give (2, 1, 0), hence 5. Inside, all three are 0.
    const Vector3f outside = Max(Abs(point) - halfExtents, Vector3f::kZero);
    return SqrMagnitude(outside);
}

} // namespace

// Finds the parameters s and t, each from 0 to 1, of the closest points on the two segments.
// Segments shorter than about 1e-6 count as points, which keeps `a` and `e` out of the divisions
// when they are near zero.
float SqrDistanceBetweenSegments(const Vector3f& p0, const Vector3f& p1, const Vector3f& q0, const Vector3f& q1)
{
    const Vector3f d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f)
        return SqrMagnitude(r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denominator = a * e - b * b;
            // The denominator is 0 for parallel segments, where many pairs are equally close, so s
            // starts at 0 and t follows from it.
            s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is moved back to an end of the second segment, s no longer fits it and is
            // solved again for that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return SqrMagnitude((p0 + d1 * s) - (q0 + d2 * t));
}

bool RaycastPrimitive(const PrimitiveGeometry& shape, const Vector3f& origin, const Vector3f& direction,
                      float maxDistance, LocalRayHit& hit)
{
    switch (shape.kind) {
    case ShapeKind::Box: return RaycastBox(shape.halfExtents, origin, direction, maxDistance, hit);
    case ShapeKind::Sphere: return RaycastSphere(Vector3f::kZero, shape.radius, origin, direction, maxDistance, hit);
    case ShapeKind::Capsule:
        return RaycastCapsule(shape.radius, shape.height * 0.5f, origin, direction, maxDistance, hit);
    default: return false;
    }
}

float SqrDistanceToPrimitive(const PrimitiveGeometry& shape, const Vector3f& point)
{
    return SqrDistanceFromSegmentToPrimitive(shape, point, point);
}

float SqrDistanceFromSegmentToPrimitive(const PrimitiveGeometry& shape, const Vector3f& start, const Vector3f& end)
{
    // Measures from the core, a point or an axis, and takes off the radius. Stopping at 0 before
    // squaring matters: a distance of 0 with radius 2 would otherwise give 4 instead of 0.
    auto outsideBy = [](float sqrDistance, float radius) {
        const float distance = std::sqrt(sqrDistance) - radius;
        return distance > 0 ? distance * distance : 0.0f;
    };
    switch (shape.kind) {
    case ShapeKind::Sphere: {
        const Vector3f closest = ClosestPointOnSegment(start, end, Vector3f::kZero);
        return outsideBy(SqrMagnitude(closest), shape.radius);
    }
    case ShapeKind::Capsule: {
        const float halfHeight = shape.height * 0.5f;
        const float sqrDistance = SqrDistanceBetweenSegments(start, end, {0, -halfHeight, 0}, {0, halfHeight, 0});
        return outsideBy(sqrDistance, shape.radius);
    }
    case ShapeKind::Box: {
        // The distance to a convex set is convex along the segment, so a ternary search finds its least value.
        float low = 0, high = 1;
        auto at = [&](float t) { return SqrDistanceToBox(shape.halfExtents, start + (end - start) * t); };
        if (start == end)
            return at(0);
        // Each round keeps two thirds of the interval, so about 40 rounds reach 1e-7; the cap ends
        // the loop if rounding stalls it.
        for (int iteration = 0; iteration < 64 && high - low > 1e-7f; ++iteration) {
            const float a = low + (high - low) / 3, b = high - (high - low) / 3;
            if (at(a) <= at(b))
                high = b;
            else
                low = a;
        }
        // The search only closes in on an end of the segment, so both ends are measured exactly as
        // well.
        return std::min({at((low + high) * 0.5f), at(0), at(1)});
    }
    default: return kInfinity;
    }
}

PrimitiveMass ComputePrimitiveMass(const PrimitiveGeometry& shape)
{
    switch (shape.kind) {
    case ShapeKind::Box: {
        const Vector3f h = shape.halfExtents;
        // Half extents of 1 give a mass of 8 and a moment of 8 / 3 * 2, about 5.33, on each axis.
        const float mass = 8 * h.x * h.y * h.z;
        return {mass, Vector3f(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) * (mass / 3)};
    }
    case ShapeKind::Sphere: {
        const float r = shape.radius;
        const float mass = 4.0f / 3.0f * kPi * r * r * r;
        const float moment = 0.4f * mass * r * r;
        return {mass, {moment, moment, moment}};
    }
    case ShapeKind::Capsule: {
        const float r = shape.radius, length = shape.height;
        const float cylinder = kPi * r * r * length;
        const float caps = 4.0f / 3.0f * kPi * r * r * r;
        const float axial = cylinder * r * r / 2 + caps * 2 * r * r / 5;
        // Both caps together weigh one full sphere. Their last two terms carry them from the
        // middle out to the cylinder's ends, using a half ball's centroid at 3r/8 from its flat
        // face. At length 0 the sphere's moment remains.
        const float across = cylinder * (length * length / 12 + r * r / 4) +
                             caps * (2 * r * r / 5 + length * length / 4 + 3 * length * r / 8);
        return {cylinder + caps, {across, axial, across}};
    }
    default: return {};
    }
}

std::optional<CombinedMass> CombineMasses(std::span<const PlacedMass> parts, float density, float totalMass)
{
    float mass = 0;
    Vector3f weighted = Vector3f::kZero;
    for (const PlacedMass& part : parts) {
        mass += part.mass.mass;
        weighted += part.pose.position * part.mass.mass;
    }
    // Written as a negation so that NaN is refused too.
    if (!(mass > 0) || !std::isfinite(mass))
        return std::nullopt;
    const Vector3f center = weighted / mass;

    // Each part's tensor turned into the common frame and carried to the common centre.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const PlacedMass& part : parts) {
        const Quaternionf& q = part.pose.rotation;
        const btMatrix3x3 rotation(btQuaternion(q.x, q.y, q.z, q.w));
        const Vector3f& i = part.mass.inertia;
        btMatrix3x3 own = rotation.scaled(btVector3(i.x, i.y, i.z)) * rotation.transpose();
        const Vector3f d = part.pose.position - center;
        const float dd = SqrMagnitude(d);
        const float m = part.mass.mass;
        // The parallel axis theorem: m * (d·d on the diagonal, minus the products of d's
        // components).
        const btMatrix3x3 shift(m * (dd - d.x * d.x), -m * d.x * d.y, -m * d.x * d.z, -m * d.y * d.x,
                                m * (dd - d.y * d.y), -m * d.y * d.z, -m * d.z * d.x, -m * d.z * d.y,
                                m * (dd - d.z * d.z));
        for (int row = 0; row < 3; ++row)
            own[row] += shift[row];
        for (int row = 0; row < 3; ++row)
            tensor[row] += own[row];
    }

    // A summed mass of 4 with a `totalMass` of 10 and no density gives a scale of 2.5.
    const float scale = density > 0 ? density : totalMass / mass;
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;

    btMatrix3x3 axes;
    axes.setIdentity();
    // Leaves the principal moments on the tensor's diagonal and their directions in `axes`.
    // Inertia grows linearly with mass, so scaling afterwards changes neither the axes nor the
    // centre.
    tensor.diagonalize(axes, 1e-7f, 64);
    btQuaternion rotation;
    axes.getRotation(rotation);
    CombinedMass combined;
    combined.mass = mass * scale;
    combined.centerOfMass = {center, Normalize(Quaternionf(rotation.x(), rotation.y(), rotation.z(), rotation.w()))};
    combined.inertia = Vector3f(tensor[0][0], tensor[1][1], tensor[2][2]) * scale;
    return combined;
}

} // namespace Vorna

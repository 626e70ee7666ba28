#pragma once

#include "Platform/PhysicsKit/PhysicsShape.h"

#include <optional>
#include <span>

// Exact tests against the primitives, in the shape's own space: a box centred on the origin, a sphere at the origin, a
// capsule along Y whose cap centres are at plus and minus half its height.

namespace Vorna {

struct PrimitiveGeometry {
    ShapeKind kind = ShapeKind::Box;
    Vector3f halfExtents = Vector3f::kZero;
    float radius = 0;
    float height = 0;
};

struct LocalRayHit {
    float distance = 0;
    Vector3f normal = Vector3f::kZero;
};

/// A ray that starts inside hits at distance 0 with the reversed direction as its normal.
bool RaycastPrimitive(const PrimitiveGeometry& shape, const Vector3f& origin, const Vector3f& direction,
                      float maxDistance, LocalRayHit& hit);
/// The squared distance from the point to the shape; 0 inside.
float SqrDistanceToPrimitive(const PrimitiveGeometry& shape, const Vector3f& point);
/// The squared distance from the segment to the shape; 0 where they meet.
float SqrDistanceFromSegmentToPrimitive(const PrimitiveGeometry& shape, const Vector3f& start, const Vector3f& end);
/// The squared distance between the segments from p0 to p1 and from q0 to q1.
float SqrDistanceBetweenSegments(const Vector3f& p0, const Vector3f& p1, const Vector3f& q0, const Vector3f& q1);

/// The mass, the centre and the inertia about the centre, in the shape's space, for a density of 1.
struct PrimitiveMass {
    float mass = 0;
    Vector3f inertia = Vector3f::kZero; ///< About the shape's own axes: its inertia is diagonal there.
};
PrimitiveMass ComputePrimitiveMass(const PrimitiveGeometry& shape);

/// Several shapes in one frame, put together.
struct PlacedMass {
    PrimitiveMass mass;
    PhysicsPose pose;
};
struct CombinedMass {
    float mass = 0;
    PhysicsPose centerOfMass;           ///< Its rotation carries the principal axes.
    Vector3f inertia = Vector3f::kZero; ///< Along the principal axes.
};
/// Scaled to `density` when it is positive, else to `totalMass`. Nothing when the shapes have no mass.
std::optional<CombinedMass> CombineMasses(std::span<const PlacedMass> parts, float density, float totalMass);

} // namespace Vorna

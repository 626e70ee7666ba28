#pragma once

#include "Runtime/Math/AABB.h"

namespace Vorna {

enum FrustumPlaneIndex {
    kFrustumLeft,
    kFrustumRight,
    kFrustumBottom,
    kFrustumTop,
    kFrustumNear,
    kFrustumFar,
    kFrustumPlaneCount
};

/// Normalised and pointing inwards.
using FrustumPlanes = std::array<Plane, kFrustumPlaneCount>;

/// Bottom left, bottom right, top right and top left of the near face, then of the far face.
using FrustumCorners = std::array<Vector3f, 8>;

FrustumPlanes ExtractProjectionPlanes(const Matrix4x4f& worldToClip);

/// A corner at infinity comes out as zero.
FrustumCorners GetFrustumCorners(const Matrix4x4f& clipToWorld);

/// The part between two fractions of the way from the near face to the far one.
FrustumCorners GetFrustumSlice(const FrustumCorners& corners, float nearFraction, float farFraction);

} // namespace Vorna

/*
 * Turns a projection matrix into the planes of its view volume and the inverse matrix into the
 * corners, which can then be cut to a range of depth. Both take clip space to run from -1 to 1 on
 * each axis.
 */
#include "Runtime/Math/Frustum.h"

namespace Vorna {

FrustumPlanes ExtractProjectionPlanes(const Matrix4x4f& worldToClip)
{
    const auto toPlane = [](const Vector4f& equation) {
        Plane plane{equation.GetXYZ(), equation.w};
        plane.Normalize();
        return plane;
    };
    const Vector4f x = worldToClip.GetRow(0), y = worldToClip.GetRow(1), z = worldToClip.GetRow(2),
                   w = worldToClip.GetRow(3);
    // A visible point has -w <= x <= w, so w + x and w - x are both at least 0 there. The order
    // must match `FrustumPlaneIndex`.
    return {toPlane(w + x), toPlane(w - x), toPlane(w + y), toPlane(w - y), toPlane(w + z), toPlane(w - z)};
}

FrustumCorners GetFrustumCorners(const Matrix4x4f& clipToWorld)
{
    constexpr MinMaxAABB kClipCube{-Vector3f::kOne, Vector3f::kOne};
    FrustumCorners corners = kClipCube.GetVertices();
    for (Vector3f& corner : corners)
        corner = clipToWorld.PerspectiveMultiplyPoint3(corner).value_or(Vector3f::kZero);
    return corners;
}

FrustumCorners GetFrustumSlice(const FrustumCorners& corners, float nearFraction, float farFraction)
{
    FrustumCorners slice;
    for (size_t i = 0; i < 4; ++i) {
        // Corner i + 4 is the far end of the edge that starts at corner i.
        slice[i] = Lerp(corners[i], corners[i + 4], nearFraction);
        slice[i + 4] = Lerp(corners[i], corners[i + 4], farFraction);
    }
    return slice;
}

} // namespace Vorna

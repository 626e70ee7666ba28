#include "Runtime/Camera/Shadows/ShadowCascades.h"

#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Math/FrustumClipper.h"

namespace Vorna {

namespace {

/// Puts the splits that are not in use beyond the shadow distance.
constexpr float kUnusedSplitGrowth = 1.1f;

// As multiples of half the depth of all casters and receivers.
constexpr float kDistanceFromCentre = 1.1f;
constexpr float kNearClip = 0.1f;
constexpr float kFarClip = 2.2f;

/// One texel for the snapping and one for the filter, either of which would else reach into the next cascade.
constexpr float kMarginInTexels = 2;

MinMaxAABB GetBoundsAlongLight(const ShadowLight& light, std::span<const Vector3f> points)
{
    MinMaxAABB bounds;
    for (const Vector3f& point : points)
        bounds.Encapsulate(light.worldToLocal.MultiplyVector3(point));
    return bounds;
}

struct SnappedRange {
    float centre;
    float half;
};

SnappedRange SnapToTexels(float min, float max, int32_t texelCount)
{
    const float halfInTexels = static_cast<float>(texelCount / 2);
    const float texel = (max - min) / 2 / Max(halfInTexels - kMarginInTexels, 1.0f);
    const float centre = (min + max) / 2;
    return {centre - std::fmod(centre, texel), texel * halfInTexels};
}

} // namespace

DeviceRect ShadowCascades::GetViewport(int32_t index, int32_t mapWidth, int32_t mapHeight) const
{
    // A lone cascade keeps an empty border, which is what receivers outside it then read.
    if (count == 1)
        return {1, 1, mapWidth - 2, mapHeight - 2};

    const int32_t width = mapWidth / GetColumns();
    const int32_t height = mapHeight / GetRows();
    return {index % GetColumns() * width, index / GetColumns() * height, width, height};
}

FrustumCorners ShadowCascades::GetSlice(int32_t index, const ShadowCameraData& camera) const
{
    // Depth grows evenly along each edge from the near plane to the far one. Cut anywhere else, the slices would not
    // meet at the split distances by which receivers choose their cascade, and would read a neighbour's texels there.
    const float shadowed = (camera.shadowDistance - camera.nearClip) / (camera.farClip - camera.nearClip);
    return GetFrustumSlice(camera.frustumCorners, shadowed * splitFractions[index],
                           shadowed * splitFractions[index + 1]);
}

ShadowCascades CalculateCascadeSplits(float nearClip, float shadowDistance, int32_t wantedCount)
{
    ShadowCascades cascades{.count = wantedCount < 2 ? 1 : wantedCount < kMaxShadowCascades ? 2 : kMaxShadowCascades};
    auto& [count, distances, fractions] = cascades;

    // Each cascade is twice as deep as the one before.
    for (int32_t i = 0; i <= count; ++i) {
        fractions[i] = static_cast<float>((1 << i) - 1) / static_cast<float>((1 << count) - 1);
        distances[i] = i == count ? shadowDistance : nearClip + (shadowDistance - nearClip) * fractions[i];
    }
    for (int32_t i = count + 1; i <= kMaxShadowCascades; ++i) {
        fractions[i] = fractions[i - 1] * kUnusedSplitGrowth;
        distances[i] = distances[i - 1] * kUnusedSplitGrowth;
    }
    return cascades;
}

std::optional<ShadowView> FitShadowCascade(const FrustumCorners& slice, const DeviceRect& viewport,
                                           const ShadowLight& light, const ShadowBounds& bounds,
                                           FrustumClipper& clipper)
{
    const bool isCloseFit = light.projection == ShadowProjection::CloseFit;
    const auto [min, max] = GetBoundsAlongLight(
        light, isCloseFit ? clipper.CalculateClippedFrustumPoints(slice, light.GetForward(), bounds.receivers) : slice);
    if (!(min.x < max.x && min.y < max.y))
        return std::nullopt;

    // The view is only as deep as the scene, which an unclipped slice may pass by far. Centred on the scene it misses
    // nothing, and its depths do not drift with the camera, which would make filtered edges creep.
    const auto [sceneMin, sceneMax] =
        GetBoundsAlongLight(light, CombineMinMaxAABB(bounds.casters, bounds.receivers).GetVertices());
    const float halfDepth = (sceneMax.z - sceneMin.z) / 2;
    const float centreZ = (isCloseFit ? min.z + max.z : sceneMin.z + sceneMax.z) / 2;

    const SnappedRange x = SnapToTexels(min.x, max.x, viewport.width);
    const SnappedRange y = SnapToTexels(min.y, max.y, viewport.height);
    const Vector3f eye{x.centre, y.centre, centreZ - kDistanceFromCentre * halfDepth};

    const Matrix4x4f& axes = light.localToWorld;
    ShadowView fit{.nearClip = kNearClip * halfDepth, .farClip = kFarClip * halfDepth};
    fit.view = Matrix4x4f().SetScale({1, 1, -1}).Translate(-eye) *
               Matrix4x4f().SetBasisTransposed(axes.GetAxisX(), axes.GetAxisY(), axes.GetAxisZ());
    fit.projection.SetOrtho(-x.half, x.half, -y.half, y.half, fit.nearClip, fit.farClip);
    return fit;
}

} // namespace Vorna

/*
 * Works out the side of a light's shadow map. A light's lit volume is clipped to the camera's view
 * and projected, which gives the pixels it can cover. A rule for the light's type turns that size
 * into a power of two, within the device's limits. Last, a finished map description is halved
 * until it takes a small enough share of the video memory thought to be free. The steps share no
 * state: the caller passes each result on.
 */
#include "Runtime/Camera/Shadows/ShadowMapSize.h"

#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowLight.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/FrustumClipper.h"

namespace Vorna {

namespace {

struct SizeRule {
    float texelsPerPixel;
    int32_t smallest;
    int32_t largest; ///< Twice this with much video memory.
};

/// By light type: spot, directional, point.
constexpr SizeRule kSizeRules[] = {{1.0f, 16, 1024}, {1.9f, 32, 2048}, {0.5f, 16, 512}};
constexpr int32_t kSizeForOtherLights = 128;
constexpr float kMuchVideoMemoryMB = 480;

constexpr float kShareOfFreeMemory = 0.3f;
constexpr int32_t kSmallestUsefulSide = 5;

/// How far the near plane moves back, as a share of its distance.
constexpr float kNearPlaneSlack = 0.0001f;

/// A spot light's pyramid, as a frustum whose near face is a point, or the box around a point light.
FrustumCorners GetLitVolume(const ShadowLight& light)
{
    const float range = light.range;
    if (light.type == LightType::Point)
        return MinMaxAABB::FromAABB({light.GetPosition(), {range, range, range}}).GetVertices();

    // At the far end the pyramid is as wide as the range and the angle make it: a range of 10 and
    // a cotangent of 2 give a half width of 5.
    const float half = range / light.spotCotangent;
    FrustumCorners corners = MinMaxAABB{{-half, -half, 0}, {half, half, range}}.GetVertices();
    // The first four corners are the near face. They fall together on the light's own origin, so
    // this must come before the move to world space.
    std::ranges::fill(std::span(corners).first<4>(), Vector3f::kZero);
    TransformPointsAffine(light.localToWorld, corners, corners);
    return corners;
}

int64_t EstimateKilobytes(const TempBufferDescription& map)
{
    return GetGfxDevice().EstimateRenderTextureSize({.width = map.width,
                                                     .height = map.height,
                                                     .depthFormat = map.depthFormat,
                                                     .isPowerOfTwo = map.isPowerOfTwo,
                                                     .isCubemap = map.isCubemap,
                                                     .colorFormat = map.colorFormat}) /
           kKilobyte;
}

} // namespace

Vector2f CalculateLightScreenSize(const ShadowLight& light, const ShadowCameraData& camera, FrustumClipper& clipper)
{
    if (light.type == LightType::Directional)
        return {camera.pixelWidth, camera.pixelHeight};

    // Rounding must not leave a vertex behind the eye.
    FrustumPlanes planes = camera.cameraPlanes;
    // Scaling by the absolute value makes the step lower the distance whatever its sign.
    planes[kFrustumNear].distance -= kNearPlaneSlack * Abs(planes[kFrustumNear].distance);

    MinMaxAABB seen;
    for (const Vector3f& vertex : clipper.Clip(GetLitVolume(light), planes)) {
        // A vertex that cannot be projected is left out. The others are held to the -1 to 1 of the
        // screen, so rounding at the edges cannot make the light larger than the view.
        if (const std::optional<Vector3f> projected = camera.worldToClip.PerspectiveMultiplyPoint3(vertex))
            seen.Encapsulate(Min(Max(*projected, -Vector3f::kOne), Vector3f::kOne));
    }
    if (!seen.IsValid())
        return {};
    // The screen is 2 wide in these coordinates, so half the box's size is already its share of
    // the screen. From -0.5 to 0.5 the extent is 0.5, which on 1920 pixels makes 960.
    const Vector3f share = AABB::FromMinMax(seen).m_Extent;
    return {share.x * camera.pixelWidth, share.y * camera.pixelHeight};
}

int32_t GetShadowMapSize(const ShadowLight& light, Vector2f screenSize)
{
    const auto type = static_cast<size_t>(light.type);
    if (type >= std::size(kSizeRules))
        return kSizeForOtherLights;

    const SizeRule& rule = kSizeRules[type];
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The device's own limit has the last word, even over the doubled size.
    const int32_t largest = std::min(caps.videoMemoryMB >= kMuchVideoMemoryMB ? 2 * rule.largest : rule.largest,
                                     light.type == LightType::Point ? caps.maxCubeMapSize : caps.maxRenderTextureSize);

    const float pixels = std::trunc(Max(screenSize.x, screenSize.y));
    const uint32_t fullSize = NextPowerOfTwo(std::max(TruncateToInt(rule.texelsPerPixel * pixels), 0));
    const int32_t halvings =
        ShadowLight::kFullResolution - Clamp(light.resolutionLevel, 0, ShadowLight::kFullResolution);
    // The clamp follows the halving, so a lower level need not shrink a large map. A directional
    // light on 1920 pixels wants 3648 texels, rounded up to 4096; one level down makes 2048, which
    // is also what a cap of 2048 leaves of the full size.
    return static_cast<int32_t>(Clamp<int64_t>(fullSize >> halvings, rule.smallest, largest));
}

std::optional<TempBufferDescription> FitIntoVideoMemory(TempBufferDescription map)
{
    const GfxDeviceStats& stats = GetGfxDevice().GetStats();
    // Just the screen and the render textures count as used here. The difference can be negative,
    // and then no map fits.
    const int64_t usedKilobytes = (stats.screenBytes + stats.renderTextureBytes) / kKilobyte;
    const float freeKilobytes = GetGraphicsCaps().videoMemoryMB * kKilobyte - static_cast<float>(usedKilobytes);

    while (static_cast<float>(EstimateKilobytes(map)) >= freeKilobytes * kShareOfFreeMemory) {
        map.width /= 2;
        map.height /= 2;
        // This also ends the loop when nothing fits. A side of 16 may go down to 8, but not to 4.
        if (std::min(map.width, map.height) < kSmallestUsefulSide)
            return std::nullopt;
    }
    return map;
}

} // namespace Vorna

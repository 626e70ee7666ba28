#pragma once

#include "Runtime/Camera/Shadows/ShadowLight.h"
#include "Runtime/Math/Frustum.h"

// A directional light's shadow map is shared out among slices of the camera's frustum: small ones nearby, large ones
// far away.

namespace Vorna {

class FrustumClipper;
struct ShadowCameraData;

/// Cascade i reaches from split i to split i + 1, and lies in column i % columns and row i / columns of the map.
struct ShadowCascades {
    int32_t count = 1;             ///< 1, 2 or 4.
    ShadowSplits splitDistances{}; ///< From the camera.
    ShadowSplits splitFractions{}; ///< Of the way from its near plane to the shadow distance.

    int32_t GetColumns() const { return count == 1 ? 1 : 2; }
    int32_t GetRows() const { return count / GetColumns(); }
    DeviceRect GetViewport(int32_t index, int32_t mapWidth, int32_t mapHeight) const;
    FrustumCorners GetSlice(int32_t index, const ShadowCameraData& camera) const;
};

/// Takes the nearest supported count that is not above the wanted one, and at least 1.
ShadowCascades CalculateCascadeSplits(float nearClip, float shadowDistance, int32_t wantedCount);

struct ShadowBounds {
    MinMaxAABB casters;
    MinMaxAABB receivers;
};

/// The orthographic view that covers the slice. It moves in whole texels of the viewport, so that the edges of shadows
/// do not crawl. Nothing when there is nothing to cover.
std::optional<ShadowView> FitShadowCascade(const FrustumCorners& slice, const DeviceRect& viewport,
                                           const ShadowLight& light, const ShadowBounds& bounds,
                                           FrustumClipper& clipper);

} // namespace Vorna

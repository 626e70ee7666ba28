#pragma once

#include "Runtime/Camera/CullingVolume.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Math/Frustum.h"

namespace Vorna {

/// All that shadows need of the camera, for the length of one render.
struct ShadowCameraData {
    Matrix4x4f worldToClip;
    FrustumCorners frustumCorners;
    FrustumPlanes cameraPlanes;
    Vector3f cameraPosition;
    /// They outlast the render, even if the camera does not. Terrains add their casters here for one shadow map.
    IntermediateRenderers* intermediateRenderers = nullptr;
    /// From the far plane; 0 for a layer without a distance of its own.
    LayerDistances layerCullDistances{};
    uint32_t cullingMask = 0;
    float nearClip = 0;
    float farClip = 0;
    float shadowDistance = 0;
    float pixelWidth = 0;
    float pixelHeight = 0;
};

ShadowCameraData PrepareShadowCameraData(Camera& camera);

} // namespace Vorna

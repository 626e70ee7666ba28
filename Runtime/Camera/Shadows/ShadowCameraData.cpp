#include "Runtime/Camera/Shadows/ShadowCameraData.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Settings/QualitySettings.h"

namespace Vorna {

namespace {

/// By way of view space, where the rounding does not depend on the camera's place. Inverting the whole way to clip
/// space would make the frustum's size, and with it the size of a shadow's texels, tremble as the camera moves.
FrustumCorners GetWorldFrustumCorners(const Camera& camera)
{
    Matrix4x4f clipToView;
    InvertMatrix4x4(camera.GetProjectionMatrix(), clipToView);
    FrustumCorners corners = GetFrustumCorners(clipToView);
    TransformPointsAffine(camera.GetCameraToWorldMatrix(), corners, corners);
    return corners;
}

} // namespace

ShadowCameraData PrepareShadowCameraData(Camera& camera)
{
    const Rectf pixels = camera.GetPixelRect();
    return {
        .worldToClip = camera.GetWorldToClipMatrix(),
        .frustumCorners = GetWorldFrustumCorners(camera),
        .cameraPlanes = ExtractProjectionPlanes(camera.GetWorldToClipMatrix()),
        .cameraPosition = camera.GetPosition(),
        .intermediateRenderers = &camera.GetIntermediateRenderers(),
        .layerCullDistances = camera.CalculateLayerCullDistances(),
        .cullingMask = camera.GetCullingMask(),
        .nearClip = camera.GetNear(),
        .farClip = camera.GetFar(),
        .shadowDistance = GetQualitySettings().GetCurrent().shadowDistance,
        .pixelWidth = pixels.width,
        .pixelHeight = pixels.height,
    };
}

} // namespace Vorna

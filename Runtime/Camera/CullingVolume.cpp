/*
 * Spreads the planes of a view frustum over per-axis arrays, with one set of distances for each
 * layer, ready for Intersects to test.
 */
#include "Runtime/Camera/CullingVolume.h"

#include "Runtime/Math/Frustum.h"

namespace Vorna {

CullingVolume::CullingVolume(const Matrix4x4f& worldToClip, uint32_t cullingMask, const LayerDistances& layerFarOffsets)
    : m_CullingMask(cullingMask)
{
    const FrustumPlanes planes = ExtractProjectionPlanes(worldToClip);
    Lanes distances{};
    for (size_t i = 0; i < planes.size(); ++i) {
        m_X[i] = planes[i].normal.x;
        m_Y[i] = planes[i].normal.y;
        m_Z[i] = planes[i].normal.z;
        distances[i] = planes[i].distance;
        m_AbsX[i] = Abs(m_X[i]);
        m_AbsY[i] = Abs(m_Y[i]);
        m_AbsZ[i] = Abs(m_Z[i]);
    }

    for (size_t layer = 0; layer < kCullingLayerCount; ++layer) {
        m_Distances[layer] = distances;
        // Only the far plane differs between layers; a negative offset draws it towards the eye,
        // hiding that layer sooner.
        m_Distances[layer][kFrustumFar] += layerFarOffsets[layer];
    }
}

} // namespace Vorna

#pragma once

#include "Runtime/Math/AABB.h"

namespace Vorna {

inline constexpr size_t kCullingLayerCount = 32;

/// A distance for each layer.
using LayerDistances = std::array<float, kCullingLayerCount>;

/// A view frustum and the layers that it shows, each with a far plane of its own. It tests all planes side by side.
class CullingVolume {
public:
    /// A positive offset moves the far plane away from the eye.
    CullingVolume(const Matrix4x4f& worldToClip, uint32_t cullingMask, const LayerDistances& layerFarOffsets = {});

    bool IsEmpty() const { return m_CullingMask == 0; }

    /// False when the layer is masked out, or the box lies wholly behind a plane.
    [[gnu::always_inline]] bool Intersects(const AABB& box, uint32_t layer) const
    {
        if ((m_CullingMask >> layer & 1) == 0)
            return false;

        const auto& [center, extent] = box;
        const Lanes& distances = m_Distances[layer];
        int32_t behind = 0;
        for (size_t i = 0; i < kLaneCount; ++i) {
            const float distance = m_X[i] * center.x + m_Y[i] * center.y + m_Z[i] * center.z + distances[i];
            const float reach = m_AbsX[i] * extent.x + m_AbsY[i] * extent.y + m_AbsZ[i] * extent.z;
            behind |= distance + reach < 0;
        }
        return behind == 0;
    }

private:
    // The six planes are padded with two of zeros, which nothing is behind, to fill whole vector registers.
    static constexpr size_t kLaneCount = 8;
    using Lanes = std::array<float, kLaneCount>;

    Lanes m_X{}, m_Y{}, m_Z{};
    /// The normals' sizes along each axis, which every box's reach needs.
    Lanes m_AbsX{}, m_AbsY{}, m_AbsZ{};
    std::array<Lanes, kCullingLayerCount> m_Distances{};
    uint32_t m_CullingMask;
};

} // namespace Vorna

#pragma once

#include "Runtime/Camera/Shadows/ShadowCascades.h"
#include "Runtime/Camera/Shadows/ShadowCasters.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Math/FrustumClipper.h"

namespace Vorna {

/// One light's shadows, for one render of one camera.
struct ShadowMap {
    /// Empty when there are no shadows. Depths for a spot or a directional light; for a point light, a cube of packed
    /// distances.
    ScopedTempBuffer texture;
    ShadowCascades cascades;
    /// To the texture's coordinates and depths, for each cascade. All zeros for one that was not drawn.
    ShadowMatrices worldToShadow;
    bool isSoft = false;

    /// Such a map is not for receivers to read: the render loop puts the shadows of each pixel in its place.
    bool IsForScreenSpace() const { return cascades.count > 1; }
};

/// Draws shadow maps. It keeps its memory from frame to frame, and is not re-entrant: each render loop has its own.
class ShadowMapRenderer {
public:
    /// May run scripts. Leaves the device's target and matrices, and the shadow keywords, changed.
    ShadowMap RenderShadowMap(const ShadowLight& light, const ShadowCameraData& camera,
                              const MinMaxAABB& receiverBounds, int32_t cascadeCount);

private:
    ScopedTempBuffer BorrowTexture(const ShadowLight& light, const ShadowCameraData& camera,
                                   const ShadowCascades& cascades);
    void RenderCone(ShadowMap& map, const ShadowLight& light, const ShadowCameraData& camera) const;
    void RenderCube(ShadowMap& map, const ShadowLight& light, const ShadowCameraData& camera) const;
    void RenderCascades(ShadowMap& map, const ShadowLight& light, const ShadowCameraData& camera,
                        const MinMaxAABB& receiverBounds);

    ShadowCasters m_Casters;
    FrustumClipper m_Clipper;
};

} // namespace Vorna

#pragma once

#include <cstdint>

// Terrains are script components. A camera about to cull, and a light about to collect its shadow casters, ask them
// through these calls to hand their patches over as one-frame renderers. The scripting host supplies the calls.

namespace Vorna {

struct TerrainCullingCalls {
    /// Before the current camera culls, with its culling mask. May run scripts that destroy the camera.
    void (*cullAllTerrains)(uint32_t cullingMask) = nullptr;
    /// Before a light's shadow casters are collected; they join the current camera's one-frame renderers. May run
    /// scripts that destroy the light or the camera.
    void (*cullAllTerrainsShadowCaster)(int32_t lightInstanceID) = nullptr;
};

/// Without calls there are no terrains to cull.
void SetTerrainCullingCalls(const TerrainCullingCalls& calls);

void CullAllTerrains(uint32_t cullingMask);
void CullAllTerrainsShadowCaster(int32_t lightInstanceID);

} // namespace Vorna

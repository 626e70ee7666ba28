/*
 * Keeps one set of function pointers for the whole program and passes terrain culling requests on
 * to them; where a pointer is null, the request does nothing.
 */
#include "Runtime/Camera/TerrainCulling.h"

namespace Vorna {

namespace {

TerrainCullingCalls gCalls;

} // namespace

void SetTerrainCullingCalls(const TerrainCullingCalls& calls)
{
    gCalls = calls;
}

void CullAllTerrains(uint32_t cullingMask)
{
    if (gCalls.cullAllTerrains)
        gCalls.cullAllTerrains(cullingMask);
}

void CullAllTerrainsShadowCaster(int32_t lightInstanceID)
{
    if (gCalls.cullAllTerrainsShadowCaster)
        gCalls.cullAllTerrainsShadowCaster(lightInstanceID);
}

} // namespace Vorna

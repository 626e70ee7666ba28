/*
 * Supplies the two functions through which terrain culling reaches managed code; each checks for
 * the engine's assembly, packs its argument for the runtime and calls a static method.
 */
#include "Runtime/Mono/ScriptTerrainCulling.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/ScriptWrappers.h"

namespace Vorna {

namespace {

bool HasEngineAssembly()
{
    return GetCommonScriptingClasses().engineImage != nullptr;
}

void CallCullAllTerrains(uint32_t cullingMask)
{
    if (!HasEngineAssembly())
        return;
    // The bits stay the same: a mask of 0xFFFFFFFF arrives as -1.
    int32_t mask = static_cast<int32_t>(cullingMask);
    void* arguments[] = {&mask};
    CallStaticMonoMethod(GetCommonScriptingClasses().cullAllTerrains, arguments);
}

void CallCullAllTerrainsShadowCaster(int32_t lightInstanceID)
{
    if (!HasEngineAssembly())
        return;
    // An id that leads to no light is passed on as null.
    void* arguments[] = {ObjectToScriptObject(dynamic_instanceID_cast<Light*>(lightInstanceID))};
    CallStaticMonoMethod(GetCommonScriptingClasses().cullAllTerrainsShadowCaster, arguments);
}

} // namespace

TerrainCullingCalls GetScriptTerrainCullingCalls()
{
    return {.cullAllTerrains = &CallCullAllTerrains, .cullAllTerrainsShadowCaster = &CallCullAllTerrainsShadowCaster};
}

} // namespace Vorna

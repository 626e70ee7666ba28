#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"

// The properties that the renderer writes for every object or light. Each has a slot in the global property sheets.

namespace Vorna {

enum class BuiltinMatrix : int32_t {
    Object2World,
    World2Object,
    Object2Light0,
    SpotlightProjectionMatrix0,
    SpotlightProjectionMatrixB0,
};
inline constexpr size_t kBuiltinMatrixCount = 5;

enum class BuiltinVector : int32_t {
    ObjectSpaceCameraPos,
    LightColor0,
    LightHackedDiffuse0,
    ModelLightColor0,
    SpecularLightColor0,
    ObjectSpaceLightPos0,
    ObjectCenterModelLightColor0,
    PPLAmbient,
    SceneAmbient,
    MultiModelAmbient,
    MultiAmbient,
    ModelAmbient,
    AddFog,
    MultiplyFog,
};
inline constexpr size_t kBuiltinVectorCount = 14;

FastPropertyName GetBuiltinName(BuiltinMatrix slot);
FastPropertyName GetBuiltinName(BuiltinVector slot);

} // namespace Vorna

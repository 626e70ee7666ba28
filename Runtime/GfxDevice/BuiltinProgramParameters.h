#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"

#include <array>
#include <optional>

// The "glstate_" parameters of vertex programs. They name no property: the device fills them from its own state.

namespace Vorna {

enum class BuiltinMatrixParam : int32_t {
    ModelViewProjection = 0,
    ModelView = 1,
    Projection = 2,
    TransposeModelView = 3,
    InverseTransposeModelView = 4,
    Texture0 = 5, ///< The first of eight.
};

/// Each light entry is the first of kBuiltinParamLightCount.
enum class BuiltinVectorParam : int32_t {
    Light0Diffuse = 0,
    Light0Position = 4,
    Light0Attenuation = 8,
    LightModelAmbient = 12,
};

inline constexpr size_t kBuiltinMatrixParamCount = 13;
inline constexpr size_t kBuiltinVectorParamCount = 13;
inline constexpr int32_t kBuiltinParamLightCount = 4;

std::optional<BuiltinMatrixParam> FindBuiltinMatrixParam(FastPropertyName name);
std::optional<BuiltinVectorParam> FindBuiltinVectorParam(FastPropertyName name);

/// The constant registers from which the current vertex program reads built-in parameters, by their slots.
struct BuiltinParamRegisters {
    void Reset() { *this = {}; }

    std::array<std::optional<int32_t>, kBuiltinMatrixParamCount> matrices;
    std::array<std::optional<int32_t>, kBuiltinVectorParamCount> vectors;
};

} // namespace Vorna

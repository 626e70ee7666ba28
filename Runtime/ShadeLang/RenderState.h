#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/GfxDevice/PropertyRef.h"

#include <optional>

namespace Vorna {
class GfxDevice;
}

namespace Vorna::ShadeLang {

inline constexpr VectorRef kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

struct MaterialState {
    VectorRef ambient = kOpaqueBlack;
    VectorRef diffuse = kOpaqueBlack;
    VectorRef specular = kOpaqueBlack;
    VectorRef emission = kOpaqueBlack;
    FloatRef shininess;
};

struct FogState {
    std::optional<FogMode> mode = FogMode::Off; ///< Without it, `modeValue` gives the mode's number.
    FloatRef modeValue;
    FloatRef start;
    FloatRef end = 1.0f;
    FloatRef density = 1.0f;
    VectorRef color;
};

/// The fixed-function settings of a pass, as shader text gives them. References to properties are resolved through
/// the current shader each time, so one pass shows each material's values.
struct RenderState {
    /// Sends all of it; the device filters what has not changed.
    void Apply(GfxDevice& device, bool hasVertexProgram) const;
    bool IsBlendingSupported() const;

    CompareFunction depthTest = CompareFunction::LessEqual;
    DepthWriteMode depthWrite = DepthWriteMode::Override;
    FloatRef offsetFactor;
    FloatRef offsetUnits;
    ColorWriteMask colorMask = ColorWriteMask::All;
    CompareFunction alphaTest = CompareFunction::Disabled;
    FloatRef alphaReference;
    bool alphaToCoverage = false;
    bool lighting = false;
    bool separateSpecular = false;
    CullMode cull = CullMode::Back;
    BlendFactor sourceBlend = BlendFactor::One;
    BlendFactor destinationBlend = BlendFactor::Zero;
    ColorMaterialMode colorMaterial = ColorMaterialMode::Off;
    VectorRef constantColor = kOpaqueBlack;
    VectorRef blendColor = kOpaqueBlack;
    MaterialState material;
    FogState fog;
};

/// The settings that passes apply; at first, all. Cameras and shadows clear a bit while they control that setting.
enum class PassStateMask : uint32_t { Fog = 1, ColorMask = 2, All = ~0u };

void SetPassStateMaskBits(PassStateMask bits);
void ClearPassStateMaskBits(PassStateMask bits);

} // namespace Vorna::ShadeLang

template <> inline constexpr bool Vorna::kIsFlagEnum<Vorna::ShadeLang::PassStateMask> = true;

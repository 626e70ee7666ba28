#pragma once

#include "Runtime/GfxDevice/FixedFunction.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/GfxDevice/PropertyRef.h"
#include "Runtime/ShadeLang/PropertyLookup.h"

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

/// What the references of a render state came to.
struct RenderStateValues {
    FogSettings fog;
    PolygonOffset offset;
    float alphaReference = 0.0f;
    LightingMaterial material;
    ColorRGBA constantColor;
    ColorRGBA blendColor;
};

/// The settings that passes apply; at first, all. Cameras and shadows clear a bit while they control that setting.
enum class PassStateMask : uint32_t { Fog = 1, ColorMask = 2, All = ~0u };

/// What a render state sends as it is, without looking anything up. Draws may change it in place.
struct DirectSettings {
    CompareFunction depthTest{};
    DepthWriteMode depthWrite{};
    ColorWriteMask colorMask{};
    CompareFunction alphaTest{};
    bool alphaToCoverage = false;
    CullMode cull{};
    BlendFactor sourceBlend{};
    BlendFactor destinationBlend{};
    bool lighting = false;
    bool separateSpecular = false;
    ColorMaterialMode colorMaterial{};

    bool operator==(const DirectSettings&) const = default;
};

/// The values of a render state for the view of the sheets that they were found in. A copy starts empty.
struct ResolvedRenderState {
    ResolvedRenderState() = default;
    ResolvedRenderState(const ResolvedRenderState&) {}
    ResolvedRenderState& operator=(const ResolvedRenderState&)
    {
        view.reset();
        readsBuiltinVectors.reset();
        stamp = 0;
        return *this;
    }

    std::optional<PropertyView> view; ///< None when the values are not to be kept.
    std::optional<bool> readsBuiltinVectors;
    RenderStateValues values;
    /// Written into the device's render-state stamp once kept values have all been sent, with the mask `sentMask`
    /// and the settings `sent`; 0 until then, and again once the values are looked up anew. A new one is taken when
    /// the mask or the settings sent differ from the last.
    uint64_t stamp = 0;
    PassStateMask sentMask = PassStateMask::All;
    DirectSettings sent;
};

/// The fixed-function settings of a pass, as shader text gives them. References to properties are resolved through
/// the current shader, so one pass shows each material's values; they are looked up again only once a sheet that
/// the current shader sees has changed.
struct RenderState {
    /// Sends all of it; the device filters what has not changed. While the device still holds what this state sent
    /// last, and the values are the same, only the material and the constant colour go again.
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
    /// Assigning a state empties it; so change a reference in place only before the state is first applied.
    mutable ResolvedRenderState resolved;

private:
    void ApplyAnew(GfxDevice& device, PassStateMask mask, bool withMaterial) const;
    static void SendUnfilteredState(GfxDevice& device, const RenderStateValues& values, bool withMaterial);
    const RenderStateValues& Resolve(bool withFog, bool withMaterial) const;
    DirectSettings GetDirectSettings() const;
    bool IsHeldBy(GfxDevice& device, PassStateMask mask) const;
    void SendFilteredState(GfxDevice& device, const RenderStateValues& values, PassStateMask mask) const;
    void NoteSent(GfxDevice& device, PassStateMask mask) const;
    bool ReadsBuiltinVectors() const;
};

void SetPassStateMaskBits(PassStateMask bits);
void ClearPassStateMaskBits(PassStateMask bits);

} // namespace Vorna::ShadeLang

template <> inline constexpr bool Vorna::kIsFlagEnum<Vorna::ShadeLang::PassStateMask> = true;

#include "Runtime/ShadeLang/RenderState.h"

#include "Runtime/GfxDevice/BuiltinProperties.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace Vorna::ShadeLang {

namespace {

PassStateMask gPassStateMask = PassStateMask::All;
uint64_t gLastRenderStateStamp = 0;

/// Never 0, and never the same twice.
uint64_t TakeRenderStateStamp()
{
    return ++gLastRenderStateStamp;
}

ColorRGBA GetColor(const VectorRef& reference)
{
    return ColorRGBA(reference.Get());
}

FogSettings ResolveFog(const FogState& fog)
{
    FogMode mode = FogMode::Off;
    if (fog.mode) {
        mode = *fog.mode;
    } else if (const FogMode value{TruncateToInt(fog.modeValue.Get())};
               value > FogMode::Off && value <= FogMode::Exp2) {
        mode = value;
    }
    if (mode == FogMode::Off)
        return {};
    return {mode, fog.start.Get(), fog.end.Get(), fog.density.Get(), GetColor(fog.color)};
}

LightingMaterial ResolveMaterial(const MaterialState& material)
{
    return {.ambient = GetColor(material.ambient),
            .diffuse = GetColor(material.diffuse),
            .specular = GetColor(material.specular),
            .emission = GetColor(material.emission),
            .shininess = material.shininess.Get()};
}

bool NeedsBlendColor(BlendFactor factor)
{
    return factor >= BlendFactor::ConstantColor && factor <= BlendFactor::OneMinusConstantAlpha;
}

} // namespace

void RenderState::Apply(GfxDevice& device, bool hasVertexProgram) const
{
    const PassStateMask mask = gPassStateMask;
    // Vertex programs can read the material too.
    const bool withMaterial = lighting || hasVertexProgram;
    if (resolved.view && IsCurrentPropertyView(*resolved.view) && IsHeldBy(device, mask))
        return SendUnfilteredState(device, resolved.values, withMaterial);
    ApplyAnew(device, mask, withMaterial);
}

// Out of line, so that a state that the device holds saves nothing on the stack for it.
[[gnu::noinline]] void RenderState::ApplyAnew(GfxDevice& device, PassStateMask mask, bool withMaterial) const
{
    const bool withFog = HasAny(mask, PassStateMask::Fog);
    const RenderStateValues& values = Resolve(withFog, withMaterial);

    // The device would filter every one of these calls out.
    const bool isHeld = IsHeldBy(device, mask);
    if (!isHeld)
        SendFilteredState(device, values, mask);
    SendUnfilteredState(device, values, withMaterial);
    if (!isHeld) {
        device.SetBlendColor(values.blendColor);
        NoteSent(device, mask);
    }
}

// The back ends keep no account of these two that a change by other means would show in.
void RenderState::SendUnfilteredState(GfxDevice& device, const RenderStateValues& values, bool withMaterial)
{
    if (withMaterial)
        device.SetMaterial(values.material);
    device.SetConstantColor(values.constantColor);
}

DirectSettings RenderState::GetDirectSettings() const
{
    return {depthTest,   depthWrite,       colorMask, alphaTest,        alphaToCoverage, cull,
            sourceBlend, destinationBlend, lighting,  separateSpecular, colorMaterial};
}

bool RenderState::IsHeldBy(GfxDevice& device, PassStateMask mask) const
{
    return resolved.stamp != 0 && device.GetRenderStateStamp() == resolved.stamp && resolved.sentMask == mask &&
           resolved.sent == GetDirectSettings();
}

/// In the order of the whole state, up to the material.
void RenderState::SendFilteredState(GfxDevice& device, const RenderStateValues& values, PassStateMask mask) const
{
    const bool withFog = HasAny(mask, PassStateMask::Fog);
    if (withFog && values.fog.mode == FogMode::Off)
        device.DisableFog();
    else if (withFog)
        device.EnableFog(values.fog);
    device.SetDepthState(depthWrite, depthTest);
    device.SetPolygonOffset(values.offset.factor, values.offset.units);
    if (HasAny(mask, PassStateMask::ColorMask))
        device.SetColorWriteMask(colorMask);
    device.SetAlphaTest(alphaTest, values.alphaReference, alphaToCoverage);
    device.SetCullMode(cull);
    device.SetBlendFunc(sourceBlend, destinationBlend);
    device.SetLighting(lighting, separateSpecular);
    device.SetColorMaterial(colorMaterial);
}

/// Only kept values can be held: others may differ from one object to the next. A stamp stands for one set of values,
/// settings and mask, so that another device that still has it holds exactly that.
void RenderState::NoteSent(GfxDevice& device, PassStateMask mask) const
{
    if (!resolved.view)
        return;
    const DirectSettings settings = GetDirectSettings();
    if (resolved.stamp == 0 || resolved.sentMask != mask || resolved.sent != settings)
        resolved.stamp = TakeRenderStateStamp();
    resolved.sentMask = mask;
    resolved.sent = settings;
    device.GetRenderStateStamp() = resolved.stamp;
}

/// Kept values serve every pass that follows, so they are complete; others have only what is sent.
const RenderStateValues& RenderState::Resolve(bool withFog, bool withMaterial) const
{
    if (resolved.view && IsCurrentPropertyView(*resolved.view))
        return resolved.values;
    const std::optional<PropertyView> view = GetCurrentPropertyView();

    const bool keeps = view && !ReadsBuiltinVectors();
    RenderStateValues& values = resolved.values;
    if (keeps || withFog)
        values.fog = ResolveFog(fog);
    values.offset = {offsetFactor.Get(), offsetUnits.Get()};
    values.alphaReference = alphaReference.Get();
    if (keeps || withMaterial)
        values.material = ResolveMaterial(material);
    values.constantColor = GetColor(constantColor);
    values.blendColor = GetColor(blendColor);
    resolved.view = keeps ? view : std::nullopt;
    resolved.stamp = 0;
    return values;
}

bool RenderState::ReadsBuiltinVectors() const
{
    if (!resolved.readsBuiltinVectors) {
        const VectorRef* references[] = {&constantColor,     &blendColor,        &material.ambient, &material.diffuse,
                                         &material.specular, &material.emission, &fog.color};
        bool reads = false;
        for (size_t slot = 0; slot < kBuiltinVectorCount; ++slot) {
            const FastPropertyName name = GetBuiltinName(static_cast<BuiltinVector>(slot));
            reads |= std::ranges::any_of(references, [&](const VectorRef* each) { return each->property == name; });
        }
        resolved.readsBuiltinVectors = reads;
    }
    return *resolved.readsBuiltinVectors;
}

bool RenderState::IsBlendingSupported() const
{
    using enum BlendFactor;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool usesColor = NeedsBlendColor(sourceBlend) || NeedsBlendColor(destinationBlend);
    const bool squares = sourceBlend == SrcColor || sourceBlend == OneMinusSrcColor || destinationBlend == DstColor ||
                         destinationBlend == OneMinusDstColor;
    return (!usesColor || caps.hasBlendColor) && (!squares || caps.hasBlendSquare);
}

void SetPassStateMaskBits(PassStateMask bits)
{
    gPassStateMask |= bits;
}

void ClearPassStateMaskBits(PassStateMask bits)
{
    gPassStateMask &= ~bits;
}

} // namespace Vorna::ShadeLang

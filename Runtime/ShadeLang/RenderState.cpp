#include "Runtime/ShadeLang/RenderState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace Vorna::ShadeLang {

namespace {

PassStateMask gPassStateMask = PassStateMask::All;

ColorRGBA GetColor(const VectorRef& reference)
{
    return ColorRGBA(reference.Get());
}

FogMode GetFogMode(const FogState& fog)
{
    if (fog.mode)
        return *fog.mode;
    const FogMode mode{TruncateToInt(fog.modeValue.Get())};
    return mode > FogMode::Off && mode <= FogMode::Exp2 ? mode : FogMode::Off;
}

void ApplyFog(GfxDevice& device, const FogState& fog)
{
    const FogMode mode = GetFogMode(fog);
    if (mode == FogMode::Off)
        device.DisableFog();
    else
        device.EnableFog({mode, fog.start.Get(), fog.end.Get(), fog.density.Get(), GetColor(fog.color)});
}

void ApplyMaterial(GfxDevice& device, const MaterialState& material)
{
    device.SetMaterial({.ambient = GetColor(material.ambient),
                        .diffuse = GetColor(material.diffuse),
                        .specular = GetColor(material.specular),
                        .emission = GetColor(material.emission),
                        .shininess = material.shininess.Get()});
}

bool NeedsBlendColor(BlendFactor factor)
{
    return factor >= BlendFactor::ConstantColor && factor <= BlendFactor::OneMinusConstantAlpha;
}

} // namespace

void RenderState::Apply(GfxDevice& device, bool hasVertexProgram) const
{
    if (HasAny(gPassStateMask, PassStateMask::Fog))
        ApplyFog(device, fog);
    device.SetDepthState(depthWrite, depthTest);
    device.SetPolygonOffset(offsetFactor.Get(), offsetUnits.Get());
    if (HasAny(gPassStateMask, PassStateMask::ColorMask))
        device.SetColorWriteMask(colorMask);
    device.SetAlphaTest(alphaTest, alphaReference.Get(), alphaToCoverage);
    device.SetCullMode(cull);
    device.SetBlendFunc(sourceBlend, destinationBlend);
    device.SetLighting(lighting, separateSpecular);
    device.SetColorMaterial(colorMaterial);
    // Vertex programs can read the material too.
    if (lighting || hasVertexProgram)
        ApplyMaterial(device, material);
    device.SetConstantColor(GetColor(constantColor));
    device.SetBlendColor(GetColor(blendColor));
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

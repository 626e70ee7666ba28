/*
 * Turns the engine's render state into that of Direct3D 9. Enumerations are looked up in tables,
 * numbers are scaled to the API's units, and the result is sent at once. The projection and the
 * normalisation mode are also noted in `m_Pipe`, while the material goes only there. Culling
 * depends on two engine settings, so a change of either sends the one API state again. Optional
 * features are skipped when the caps lack them.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/d3d/D3D9Values.h"

namespace Vorna {
namespace {

using D3D9::Blend;
using D3D9::Compare;
using D3D9::RenderState;

// Each by the engine's own enumeration.
constexpr Compare kCompareFunctions[] = {Compare::Always,   Compare::Never,        Compare::Less,
                                         Compare::Equal,    Compare::LessEqual,    Compare::Greater,
                                         Compare::NotEqual, Compare::GreaterEqual, Compare::Always};
// Indexed by the value of `BlendFactor` without a check, so the order must follow that
// enumeration. The last four entries are one pair given twice: the API has a single constant
// factor, and two engine factors share each form of it.
constexpr Blend kBlendFactors[] = {Blend::Zero,           Blend::One,         Blend::DestColor,     Blend::SrcColor,
                                   Blend::InvDestColor,   Blend::SrcAlpha,    Blend::InvSrcColor,   Blend::DestAlpha,
                                   Blend::InvDestAlpha,   Blend::SrcAlphaSat, Blend::InvSrcAlpha,   Blend::BlendFactor,
                                   Blend::InvBlendFactor, Blend::BlendFactor, Blend::InvBlendFactor};
constexpr D3D9::FogMode kFogModes[] = {D3D9::FogMode::None, D3D9::FogMode::Linear, D3D9::FogMode::Exp,
                                       D3D9::FogMode::Exp2};
constexpr RenderState kFogParameters[] = {RenderState::FogStart, RenderState::FogEnd, RenderState::FogDensity};

// Pairs the bits by name, so the two masks need not be laid out alike.
constexpr std::pair<ColorWriteMask, D3D9::ColorWrite> kColorChannels[] = {
    {ColorWriteMask::Red, D3D9::ColorWrite::Red},
    {ColorWriteMask::Green, D3D9::ColorWrite::Green},
    {ColorWriteMask::Blue, D3D9::ColorWrite::Blue},
    {ColorWriteMask::Alpha, D3D9::ColorWrite::Alpha}};

} // namespace

void GfxDeviceD3D9::SendCullMode(CullMode mode)
{
    // The API drops triangles by winding, not by side. Dropping the front with a clockwise front
    // drops clockwise ones; dropping the back with the same front drops counter-clockwise ones. If
    // the front is counter-clockwise, both answers swap.
    const bool dropsClockwise = (mode == CullMode::Front) == (GetFrontFace() == Winding::Clockwise);
    const D3D9::Cull dropped = dropsClockwise ? D3D9::Cull::Clockwise : D3D9::Cull::CounterClockwise;
    GetApi().SetRenderState(RenderState::CullMode, mode == CullMode::Off ? D3D9::Cull::None : dropped);
}

// The argument is unused, so `GetFrontFace` must already return the new winding. If no cull mode
// has been sent yet, nothing is needed: `SendCullMode` will read the winding when it comes.
void GfxDeviceD3D9::SendFrontFace(Winding)
{
    if (const std::optional<CullMode>& mode = GetSentCullMode())
        SendCullMode(*mode);
}

void GfxDeviceD3D9::SendProjectionMatrix(const Matrix4x4f& projection)
{
    // The pipe gets the matrix even without a usable device. What is sent is the pipe's copy, so
    // the two cannot differ.
    m_Pipe.SetProjection(projection);
    if (CanDraw())
        GetApi().SetTransform(D3D9::TransformState::Projection, m_Pipe.state.projection);
}

void GfxDeviceD3D9::SendDepthTest(CompareFunction compare)
{
    // Only the function changes, not the switch for depth. In Direct3D 9 turning depth off stops
    // depth writes as well, whereas Always lets each pixel pass and leaves writing to
    // `SendDepthWrite`.
    GetApi().SetRenderState(RenderState::ZFunc, kCompareFunctions[ToUnderlying(compare)]);
}

void GfxDeviceD3D9::SendDepthWrite(bool enabled)
{
    GetApi().SetRenderState(RenderState::ZWriteEnable, enabled);
}

void GfxDeviceD3D9::SendAlphaTest(CompareFunction compare, float reference)
{
    GetApi().SetRenderState(RenderState::AlphaTestEnable, compare != CompareFunction::Disabled);
    // The function and reference keep their old values, which do not matter while the test is off.
    if (compare == CompareFunction::Disabled)
        return;
    GetApi().SetRenderState(RenderState::AlphaFunc, kCompareFunctions[ToUnderlying(compare)]);
    // The API wants 0 to 255. A reference of 0.5 gives 127.5 and is cut to 127; anything above 1
    // gives 255.
    GetApi().SetRenderState(RenderState::AlphaRef, TruncateToInt(Clamp01(reference) * 255));
}

void GfxDeviceD3D9::SendBlending(bool enabled)
{
    GetApi().SetRenderState(RenderState::AlphaBlendEnable, enabled);
}

void GfxDeviceD3D9::SendBlendFactors(BlendFactor source, BlendFactor destination)
{
    GetApi().SetRenderState(RenderState::SrcBlend, kBlendFactors[ToUnderlying(source)]);
    GetApi().SetRenderState(RenderState::DestBlend, kBlendFactors[ToUnderlying(destination)]);
}

void GfxDeviceD3D9::SendBlendColor(const ColorRGBA& color)
{
    GetApi().SetRenderState(RenderState::BlendFactor, PackD3D9Color(color));
}

void GfxDeviceD3D9::SendColorWriteMask(ColorWriteMask mask)
{
    // Starts from nothing, so an empty mask turns off all colour writes.
    D3D9::ColorWrite written = D3D9::ColorWrite::None;
    for (const auto& [ours, theirs] : kColorChannels) {
        if (HasAny(mask, ours))
            written |= theirs;
    }
    GetApi().SetRenderState(RenderState::ColorWriteEnable, written);
}

void GfxDeviceD3D9::SendPolygonOffset(PolygonOffset offset)
{
    constexpr float kSlopeScale = 0.5f;
    constexpr float kDepthPerUnit = 1.44e-6f;
    // Each half is sent only if the card supports it. A factor and units of -1 become a slope
    // scale of -0.5 and a bias of -0.00000144.
    if (m_Context->GetCaps().slopeScaleDepthBias)
        GetApi().SetRenderState(RenderState::SlopeScaleDepthBias, offset.factor * kSlopeScale);
    if (m_Context->GetCaps().depthBias)
        GetApi().SetRenderState(RenderState::DepthBias, offset.units * kDepthPerUnit);
}

void GfxDeviceD3D9::SendViewport(const DeviceRect& viewport)
{
    // May be called before the first setup, when there is no API device to take it.
    if (m_Context->HasDevice())
        GetApi().SetViewport({viewport.x, viewport.y, viewport.width, viewport.height});
}

void GfxDeviceD3D9::SendScissorEnabled(bool enabled)
{
    if (m_Context->GetCaps().scissorTest)
        GetApi().SetRenderState(RenderState::ScissorTestEnable, enabled);
}

void GfxDeviceD3D9::SendScissorRect(const DeviceRect& rect)
{
    if (m_Context->HasDevice() && m_Context->GetCaps().scissorTest)
        GetApi().SetScissorRect(ToD3D9Rect(rect));
}

void GfxDeviceD3D9::SendNormalizationMode(NormalizationMode mode)
{
    // Any mode but None counts as normalising; the API has just the one switch. The pipe keeps the
    // answer for its own use.
    m_Pipe.state.normalizesNormals = mode != NormalizationMode::None;
    GetApi().SetRenderState(RenderState::NormalizeNormals, m_Pipe.state.normalizesNormals);
}

void GfxDeviceD3D9::SetMaterial(const LightingMaterial& material)
{
    // The values are matched by position, so their order must stay that of the pipe's material.
    // Nothing is sent here; the next draw applies it.
    m_Pipe.state.material = {material.diffuse, material.ambient, material.specular, material.emission,
                             material.GetSpecularPower()};
}

void GfxDeviceD3D9::SendFogMode(FogMode mode)
{
    // When fog is turned off, the table mode is left as it was, since the switch below already
    // disables it. Otherwise the mode is set before fog is enabled.
    if (mode != FogMode::Off)
        GetApi().SetRenderState(RenderState::FogTableMode, kFogModes[ToUnderlying(mode)]);
    GetApi().SetRenderState(RenderState::FogEnable, mode != FogMode::Off);
}

void GfxDeviceD3D9::SendFogParameter(FogParameter parameter, float value)
{
    GetApi().SetRenderState(kFogParameters[ToUnderlying(parameter)], value);
}

void GfxDeviceD3D9::SendFogColor(const ColorRGBA& color)
{
    GetApi().SetRenderState(RenderState::FogColor, PackD3D9Color(color));
}

} // namespace Vorna

/*
 * Turns Direct3D states into OpenGL calls, mostly by using a state's value as an index into a
 * table of OpenGL constants. The tables therefore have to keep the order of the enums in Types.h,
 * and the values have to lie within them, as nothing checks the index. The senders read from the
 * whole state table, because OpenGL often takes several states in one call; a new value must be
 * stored there before it is sent. An OpenGL context must be current.
 */
#include "Platform/Direct3D9/OverOpenGL/StateTranslation.h"

namespace Vorna::D3D9 {
namespace {

// Indexed by Compare: LessEqual is 3 and gives GL_LEQUAL.
constexpr GLenum kCompareFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Indexed by Blend: InvSrcAlpha is 5 and gives GL_ONE_MINUS_SRC_ALPHA. The last two entries use
// the colour that SendBlendColor sets.
constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA_SATURATE,
                                    GL_CONSTANT_COLOR,
                                    GL_ONE_MINUS_CONSTANT_COLOR};

// Indexed by TextureAddress, from Wrap to MirrorOnce.
constexpr GLenum kAddressModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_MIRROR_CLAMP_TO_EDGE};

/// By the filter between levels, then by whether the filter within a level is smooth.
constexpr GLenum kMinificationFilters[][2] = {{GL_NEAREST, GL_LINEAR},
                                              {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST},
                                              {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};

void SetEnabled(GLenum capability, bool enabled)
{
    (enabled ? glEnable : glDisable)(capability);
}

void SendCullMode(Cull mode)
{
    SetEnabled(GL_CULL_FACE, mode != Cull::None);
    // For Cull::None this picks GL_FRONT, which has no effect while culling is disabled.
    glCullFace(mode == Cull::Clockwise ? GL_BACK : GL_FRONT);
}

void SendColorMask(ColorWrite mask)
{
    using enum ColorWrite;
    glColorMask(HasAny(mask, Red), HasAny(mask, Green), HasAny(mask, Blue), HasAny(mask, Alpha));
}

void SendBlendColor(const ColorRGBA& color)
{
    glBlendColor(color.r, color.g, color.b, color.a);
}

// OpenGL merges the filter within a level and the one between levels into one value. A linear
// MinFilter with a point MipFilter takes row 1, column 1: GL_LINEAR_MIPMAP_NEAREST.
void SendMinification(GLuint sampler, const StateTable<SamplerState>& states)
{
    const auto filter = states.Get<TextureFilter>(SamplerState::MinFilter);
    // The table has three rows, so Anisotropic, which is 3, is lowered to Linear, which is 2.
    const auto betweenLevels = std::min(states.Get<TextureFilter>(SamplerState::MipFilter), TextureFilter::Linear);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                        kMinificationFilters[ToUnderlying(betweenLevels)][filter >= TextureFilter::Linear]);
    // Sending 1 for the other filters undoes a higher value left from an earlier anisotropic one.
    glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        filter == TextureFilter::Anisotropic ? states.Get(SamplerState::MaxAnisotropy) : 1);
}

} // namespace

// The two depth bias states fall to the default and send nothing here: they need the depth format
// and go through SendDepthBias.
void SendRenderState(const StateTable<RenderState>& states, RenderState state)
{
    using enum RenderState;
    switch (state) {
    case ZFunc: return glDepthFunc(kCompareFunctions[states.Get(state)]);
    case ZWriteEnable: return glDepthMask(states.Get<bool>(state));
    case CullMode: return SendCullMode(states.Get<Cull>(state));
    case AlphaTestEnable: return SetEnabled(GL_ALPHA_TEST, states.Get<bool>(state));
    case AlphaFunc:
    // The reference goes from a byte to the range 0 to 1: 128 becomes about 0.502.
    case AlphaRef: return glAlphaFunc(kCompareFunctions[states.Get(AlphaFunc)], float(states.Get(AlphaRef)) / 255);
    case AlphaBlendEnable: return SetEnabled(GL_BLEND, states.Get<bool>(state));
    case SrcBlend:
    // A change to either factor sends both, and they apply to colour and alpha alike.
    case DestBlend: return glBlendFunc(kBlendFactors[states.Get(SrcBlend)], kBlendFactors[states.Get(DestBlend)]);
    case BlendFactor: return SendBlendColor(Unpack(states.Get(state)));
    case ColorWriteEnable: return SendColorMask(states.Get<ColorWrite>(state));
    case ScissorTestEnable: return SetEnabled(GL_SCISSOR_TEST, states.Get<bool>(state));
    default: return;
    }
}

void SendSamplerState(GLuint sampler, const StateTable<SamplerState>& states, SamplerState state)
{
    using enum SamplerState;
    switch (state) {
    case AddressU: return glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, kAddressModes[states.Get(state)]);
    case AddressV: return glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, kAddressModes[states.Get(state)]);
    case AddressW: return glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, kAddressModes[states.Get(state)]);
    case BorderColor: return glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, Unpack(states.Get(state)).GetPtr());
    case MipMapLodBias: return glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, states.Get<float>(state));
    // OpenGL has no anisotropic magnification filter, so Anisotropic becomes GL_LINEAR.
    case MagFilter:
        return glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                                   states.Get<TextureFilter>(state) >= TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
    // MinFilter, MipFilter and MaxAnisotropy arrive here, as each of them affects what
    // SendMinification sends.
    default: return SendMinification(sampler, states);
    }
}

void SendDepthBias(const StateTable<RenderState>& states, Format depthFormat)
{
    const float slope = states.Get<float>(RenderState::SlopeScaleDepthBias);
    const float bias = states.Get<float>(RenderState::DepthBias);
    // Direct3D's bias is a share of the depth range, OpenGL's a count of the depth buffer's steps.
    const float steps = depthFormat == Format::D16 ? 1 << 16 : 1 << 24;
    SetEnabled(GL_POLYGON_OFFSET_FILL, slope != 0 || bias != 0);
    // A bias of 0.001 becomes about 65.5 steps with D16, but about 16777 with D24S8.
    glPolygonOffset(slope, bias * steps);
}

} // namespace Vorna::D3D9

/*
 * Creates render textures, estimates their memory and makes them the current target. Create builds
 * one of two kinds: a depth texture that is drawn into directly, with a dummy colour surface
 * beside it, or a colour texture with an optional depth buffer of its own. Activate then binds the
 * colour surface that GetColorSurface picks, together with the depth surface. Between Create and
 * the destructor the texture is registered with TexturesD3D9 under the identifier in the
 * description.
 */
#include "Runtime/GfxDevice/d3d/RenderTextureD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/TexturesD3D9.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

using D3D9::Format;
using D3D9::Usage;

// Direct3D 9 wants a colour target even when only depth is drawn. This format takes two bytes a
// pixel.
constexpr Format kDummyColorFormat = Format::R5G6B5;

// Cubemaps get A8R8G8B8 whatever colour format was asked for.
Format GetColorFormat(const RenderTargetDescription& description)
{
    return description.isCubemap ? Format::A8R8G8B8 : GetD3D9Equivalent(description.colorFormat);
}

// Unknown stands for no depth buffer. Anything other than None and Depth16 gets 24 bits with
// stencil.
Format GetDepthFormat(DepthBufferFormat format)
{
    if (format == DepthBufferFormat::None)
        return Format::Unknown;
    return format == DepthBufferFormat::Depth16 ? Format::D16 : Format::D24S8;
}

// If this says no, a Depth target is built as a colour texture instead: R32F, or A8R8G8B8 for a
// cubemap. Create and EstimateSize both ask here, so the estimate follows what is built.
bool UsesDepthTexture(const RenderTargetDescription& description, const D3D9Context& context)
{
    return description.colorFormat == RenderTextureFormat::Depth && !description.isCubemap &&
           context.SupportsTexture(Format::DF16, Usage::DepthStencil);
}

// The default argument is evaluated at the call, so the log points at Check's caller. For creation
// errors that is Take, and the call's name in the text tells them apart.
bool Check(D3D9::Result result, std::string_view failure, std::source_location where = std::source_location::current())
{
    if (Failed(result))
        LogError("RenderTexture " + std::string(failure) + " [" + D3D9ErrorName(result) + "]", nullptr, where);
    return !Failed(result);
}

/// Keeps what a call created.
template <class Value> bool Take(Value& kept, D3D9::Outcome<Value> outcome, const std::string& call)
{
    kept = std::move(outcome.value);
    return Check(outcome.result, "creation error: " + call + " failed");
}

} // namespace

D3D9::Format GetD3D9Equivalent(RenderTextureFormat format)
{
    switch (format) {
    case RenderTextureFormat::Depth: return Format::R32F;
    case RenderTextureFormat::ARGBHalf: return Format::A16B16G16R16F;
    default: return Format::A8R8G8B8;
    }
}

int64_t RenderTextureD3D9::EstimateSize(const RenderTargetDescription& description, const D3D9Context& context)
{
    const auto bytesOf = [&](Format format) {
        // Widening the first factor keeps the whole product in 64 bits.
        return int64_t{description.width} * description.height * D3D9FormatBytes(format);
    };
    // A 256 by 256 depth texture takes two bytes a pixel for depth and two for the dummy: 262144
    // bytes.
    if (UsesDepthTexture(description, context))
        return bytesOf(Format::DF16) + bytesOf(kDummyColorFormat);

    int64_t color = bytesOf(GetColorFormat(description));
    if (description.isCubemap)
        color *= kCubemapFaceCount;
    else if (description.hasMipMaps && GetGraphicsCaps().hasAutoMipMapGeneration)
        color = EstimateMipChainBytes(color);
    return color + bytesOf(GetDepthFormat(description.depthFormat));
}

RenderTextureD3D9::RenderTextureD3D9(const RenderTargetDescription& description, D3D9Context& context,
                                     TexturesD3D9& textures)
    : RenderTarget(description, EstimateSize(description, context)), m_Context(context), m_Textures(textures)
{
}

RenderTextureD3D9::~RenderTextureD3D9()
{
    // Also runs when Create gives up halfway, so Delete can meet a texture that was not
    // registered.
    m_Textures.Delete(GetDescription().texture);
}

std::unique_ptr<RenderTextureD3D9> RenderTextureD3D9::Create(const RenderTargetDescription& description,
                                                             D3D9Context& context, TexturesD3D9& textures)
{
    std::unique_ptr<RenderTextureD3D9> target(new RenderTextureD3D9(description, context, textures));
    const bool created = UsesDepthTexture(description, context)
                             ? target->CreateDepthTexture()
                             : target->CreateColorTexture() && target->CreateDepthBuffer();
    if (!created)
        return nullptr;
    // Registered only after every part exists, so a half-built target cannot be found through its
    // texture.
    textures.RegisterRenderTextureTexture(description.texture, target->m_Texture);
    return target;
}

D3D9::SurfaceDescription RenderTextureD3D9::DescribeSurface(Format format) const
{
    return {static_cast<uint32_t>(GetDescription().width), static_cast<uint32_t>(GetDescription().height), format};
}

D3D9::TextureDescription RenderTextureD3D9::DescribeTexture(Format format, Usage usage) const
{
    const bool isCube = GetDescription().isCubemap;
    const D3D9::SurfaceDescription surface = DescribeSurface(format);
    // The faces of a cube texture are square, so its height is taken from the width.
    return {.type = isCube ? D3D9::ResourceType::CubeTexture : D3D9::ResourceType::Texture,
            .width = surface.width,
            .height = isCube ? surface.width : surface.height,
            .usage = usage,
            .format = format,
            .pool = D3D9::Pool::Default};
}

bool RenderTextureD3D9::CreateDepthTexture()
{
    D3D9::Device& api = m_Context.GetDevice();
    // Stops at the first failure, which matters because GetSurface needs the texture. The depth
    // surface is the texture's own level 0, so what is drawn can be sampled without a copy.
    return Take(m_Texture, api.CreateTexture(DescribeTexture(Format::DF16, Usage::DepthStencil)), "CreateTexture") &&
           Take(m_DepthSurface, m_Texture->GetSurface(0), "GetSurfaceLevel") &&
           Take(m_DummyColorSurface, api.CreateRenderTarget(DescribeSurface(kDummyColorFormat)), "CreateRenderTarget");
}

bool RenderTextureD3D9::CreateColorTexture()
{
    const RenderTargetDescription& description = GetDescription();
    const Usage usage = Usage::RenderTarget | (description.hasMipMaps ? Usage::AutoGenMipMap : Usage::None);
    return Take(m_Texture, m_Context.GetDevice().CreateTexture(DescribeTexture(GetColorFormat(description), usage)),
                description.isCubemap ? "CreateCubeTexture" : "CreateTexture");
}

bool RenderTextureD3D9::CreateDepthBuffer()
{
    const Format format = GetDepthFormat(GetDescription().depthFormat);
    // Having no depth buffer counts as success and leaves m_DepthSurface null.
    return format == Format::Unknown ||
           Take(m_DepthSurface, m_Context.GetDevice().CreateDepthStencilSurface(DescribeSurface(format)),
                "CreateDepthStencilSurface");
}

D3D9::Outcome<D3D9::Ref<D3D9::Surface>> RenderTextureD3D9::GetColorSurface(CubemapFace face) const
{
    // Exists only beside a depth texture, whose own surface cannot serve as a colour target.
    if (m_DummyColorSurface)
        return m_DummyColorSurface;
    // A plain texture gives surface 0 for any face, and a cubemap does so for a negative one.
    return m_Texture->GetSurface(GetDescription().isCubemap ? std::max(ToUnderlying(face), 0) : 0);
}

void RenderTextureD3D9::Activate(CubemapFace face)
{
    D3D9::Device& api = m_Context.GetDevice();
    // A texture must not be sampled while it is drawn into, so it leaves all units before it
    // becomes the target.
    m_Textures.UnbindTextureEverywhere(GetDescription().texture);
    if (const auto color = GetColorSurface(face); Check(color.result, "error: failed to retrieve color surface"))
        Check(api.SetRenderTarget(color.value), "error: failed to set render target");
    // A null surface is passed on as well: it detaches the previous target's depth buffer, which
    // would otherwise stay bound.
    Check(api.SetDepthStencilSurface(m_DepthSurface), "error: failed to set depth stencil");
    m_Context.SetTargetHasDepth(m_DepthSurface != nullptr);
}

} // namespace Vorna

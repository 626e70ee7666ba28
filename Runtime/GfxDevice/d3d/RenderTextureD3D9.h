#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Runtime/GfxDevice/RenderTarget.h"

namespace Vorna {

class D3D9Context;
class TexturesD3D9;

D3D9::Format GetD3D9Equivalent(RenderTextureFormat format);

/// A render-target texture with its depth buffer, in the texture table for as long as it lives. The depth format is
/// a real depth texture where the card has one that can be sampled, and otherwise a float colour texture.
class RenderTextureD3D9 final : public RenderTarget {
public:
    /// Null on failure, which is logged.
    static std::unique_ptr<RenderTextureD3D9> Create(const RenderTargetDescription& description, D3D9Context& context,
                                                     TexturesD3D9& textures);
    static int64_t EstimateSize(const RenderTargetDescription& description, const D3D9Context& context);
    ~RenderTextureD3D9() override;

    void Activate(CubemapFace face);
    D3D9::Outcome<D3D9::Ref<D3D9::Surface>> GetColorSurface(CubemapFace face) const;

private:
    RenderTextureD3D9(const RenderTargetDescription& description, D3D9Context& context, TexturesD3D9& textures);

    bool CreateDepthTexture();
    bool CreateColorTexture();
    bool CreateDepthBuffer();
    D3D9::SurfaceDescription DescribeSurface(D3D9::Format format) const;
    D3D9::TextureDescription DescribeTexture(D3D9::Format format, D3D9::Usage usage) const;

    D3D9Context& m_Context;
    TexturesD3D9& m_Textures;
    D3D9::Ref<D3D9::Texture> m_Texture;
    D3D9::Ref<D3D9::Surface> m_DepthSurface;
    D3D9::Ref<D3D9::Surface> m_DummyColorSurface; ///< Beside a depth texture: there must always be a colour target.
};

} // namespace Vorna

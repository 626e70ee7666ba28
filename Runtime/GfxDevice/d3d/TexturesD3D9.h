#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Runtime/GfxDevice/Cached.h"
#include "Runtime/GfxDevice/TextureUploads.h"

#include <unordered_map>

namespace Vorna {

class D3D9Context;
class GfxDevice;

/// The device's textures by their ids, each with its sampler settings, and what the units have bound. A texture that
/// is replaced, deleted or given new settings leaves its units, so that the next use binds it afresh.
class TexturesD3D9 {
public:
    TexturesD3D9(D3D9Context& context, GfxDevice& device) : m_Context(context), m_Device(device) {}

    void Upload(const Texture2DUpload& upload);
    void Upload(const TextureRegionUpload& upload);
    void Upload(const TextureCubeUpload& upload);
    void Upload(const Texture3DUpload& upload);
    void RegisterRenderTextureTexture(TextureID id, D3D9::Ref<D3D9::Texture> texture);
    void Delete(TextureID id);
    bool Contains(TextureID id) const { return m_Entries.contains(id); }

    void SetParams(TextureID id, TextureDimension dimension, const SamplerSettings& sampler);
    void SetBorderColor(TextureID id, const ColorRGBA& color);

    /// Both say whether that changed the unit.
    bool Bind(int32_t unit, TextureID id);
    bool Unbind(int32_t unit);
    void SetMipBias(int32_t unit, float bias);
    void UnbindTextureEverywhere(TextureID id);
    void ForgetBindings() { m_Units = {}; }

private:
    struct D3D9TextureEntry {
        D3D9::Ref<D3D9::Texture> texture;
        D3D9::TextureDescription description;
        D3D9::TextureAddress address = D3D9::TextureAddress::Clamp;
        D3D9::TextureFilter minFilter = D3D9::TextureFilter::Point;
        D3D9::TextureFilter magFilter = D3D9::TextureFilter::Point;
        D3D9::TextureFilter mipFilter = D3D9::TextureFilter::None;
        int32_t anisotropy = 1;
        D3D9::PackedColor borderColor = 0;
    };

    struct Unit {
        Cached<TextureID> texture;
        Cached<float> mipBias;
    };

    /// The id's texture, made anew unless it has that description.
    D3D9::Outcome<D3D9::Texture*> Provide(TextureID id, const D3D9::TextureDescription& description);
    /// Null for an unknown id.
    D3D9TextureEntry* FindToChange(TextureID id);

    D3D9Context& m_Context;
    GfxDevice& m_Device;
    std::unordered_map<TextureID, D3D9TextureEntry> m_Entries;
    std::array<Unit, kMaxTextureUnits> m_Units;
};

} // namespace Vorna

/*
 * Keeps textures with their sampler settings by id, and sends them to a unit when it is bound.
 * Settings are only stored when they change; `Bind` is what passes them to Direct3D. Because a
 * unit skips a texture it already holds, every change of an entry first takes it off its units
 * through `UnbindTextureEverywhere`. The cached units must agree with the device, or needed calls
 * would be left out.
 */
#include "Runtime/GfxDevice/d3d/TexturesD3D9.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/D3D9Values.h"

namespace Vorna {
namespace {

using D3D9::SamplerState;
using D3D9::TextureAddress;
using D3D9::TextureFilter;

/// By wrap mode. Game data may hold three modes more than the other devices know.
constexpr TextureAddress kAddressModes[] = {TextureAddress::Wrap,       TextureAddress::Clamp,
                                            TextureAddress::Clamp,      TextureAddress::Border,
                                            TextureAddress::MirrorOnce, TextureAddress::MirrorOnce};

// The value can come from game data, so one outside the table, even a negative one, becomes Wrap.
TextureAddress GetAddressMode(TextureWrapMode wrap)
{
    const auto index = static_cast<size_t>(wrap);
    return kAddressModes[index < std::size(kAddressModes) ? index : 0];
}

} // namespace

D3D9::Outcome<D3D9::Texture*> TexturesD3D9::Provide(TextureID id, const D3D9::TextureDescription& description)
{
    D3D9TextureEntry& entry = m_Entries[id];
    if (!entry.texture || entry.description != description) {
        // The units must let go before the texture is replaced. They compare ids only, and would
        // take the new texture for the one they already hold.
        UnbindTextureEverywhere(id);
        auto created = m_Context.GetDevice().CreateTexture(description);
        entry.texture = std::move(created.value);
        // The sampler settings in the entry survive a new texture. The description is stored even
        // if creation failed, but the missing texture makes the next call try again.
        entry.description = description;
        if (!created)
            return created.result;
    }
    return entry.texture.get();
}

void TexturesD3D9::RegisterRenderTextureTexture(TextureID id, D3D9::Ref<D3D9::Texture> texture)
{
    UnbindTextureEverywhere(id);
    // Replaces the whole entry, so the sampler settings return to their defaults, with Clamp and
    // Point, until `SetParams` is called.
    m_Entries[id] = {std::move(texture)};
}

void TexturesD3D9::Delete(TextureID id)
{
    if (m_Entries.erase(id) > 0)
        UnbindTextureEverywhere(id);
}

TexturesD3D9::D3D9TextureEntry* TexturesD3D9::FindToChange(TextureID id)
{
    const auto found = m_Entries.find(id);
    if (found == m_Entries.end())
        return nullptr;
    // Done before the caller writes to the entry, so that the next `Bind` sends the new settings
    // instead of finding the id unchanged.
    UnbindTextureEverywhere(id);
    return &found->second;
}

void TexturesD3D9::SetParams(TextureID id, TextureDimension dimension, const SamplerSettings& sampler)
{
    D3D9TextureEntry* entry = FindToChange(id);
    if (!entry)
        return;

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool canBeAnisotropic = caps.hasAnisoFilter && dimension != TextureDimension::Tex3D;
    const TextureFilterMode filter = sampler.GetEffectiveFilter();
    // A value of 1 means no anisotropic filtering. A level of 16 with a maximum of 8 gives 8, and
    // the filters below then become Anisotropic.
    entry->anisotropy = canBeAnisotropic ? std::min(sampler.anisoLevel, caps.maxAnisoLevel) : 1;
    entry->address = GetAddressMode(sampler.wrap);
    entry->minFilter = entry->magFilter =
        filter == TextureFilterMode::Point ? TextureFilter::Point : TextureFilter::Linear;
    // Only Trilinear blends two mip levels; the other modes read the nearest one.
    entry->mipFilter = filter == TextureFilterMode::Trilinear ? TextureFilter::Linear : TextureFilter::Point;
    if (entry->anisotropy > 1) {
        entry->minFilter = TextureFilter::Anisotropic;
        if (m_Context.GetCaps().magnifyAnisotropic)
            entry->magFilter = TextureFilter::Anisotropic;
    }
}

void TexturesD3D9::SetBorderColor(TextureID id, const ColorRGBA& color)
{
    if (D3D9TextureEntry* entry = FindToChange(id)) {
        // Border stays the mode on all axes until the next `SetParams`, which sets it from the
        // wrap mode again.
        entry->address = TextureAddress::Border;
        entry->borderColor = PackD3D9Color(color);
    }
}

bool TexturesD3D9::Bind(int32_t unit, TextureID id)
{
    if (!m_Units[unit].texture.Update(id))
        return false;

    D3D9::Device& api = m_Context.GetDevice();
    const auto found = m_Entries.find(id);
    // An unknown id clears the unit but is still remembered as bound there. Its sampler states are
    // left alone.
    api.SetTexture(unit, found != m_Entries.end() ? found->second.texture : nullptr);
    if (found == m_Entries.end())
        return true;

    const D3D9TextureEntry& entry = found->second;
    for (const SamplerState axis : {SamplerState::AddressU, SamplerState::AddressV, SamplerState::AddressW})
        api.SetSamplerState(unit, axis, entry.address);
    api.SetSamplerState(unit, SamplerState::MinFilter, entry.minFilter);
    api.SetSamplerState(unit, SamplerState::MagFilter, entry.magFilter);
    api.SetSamplerState(unit, SamplerState::MipFilter, entry.mipFilter);
    // The stored level can be 0 or less when the settings say so, and Direct3D expects at least 1.
    api.SetSamplerState(unit, SamplerState::MaxAnisotropy, std::max(entry.anisotropy, 1));
    if (entry.address == TextureAddress::Border)
        api.SetSamplerState(unit, SamplerState::BorderColor, entry.borderColor);
    return true;
}

bool TexturesD3D9::Unbind(int32_t unit)
{
    if (!m_Units[unit].texture.Update(TextureID::None))
        return false;
    m_Context.GetDevice().SetTexture(unit, nullptr);
    return true;
}

// The bias belongs to the unit, not to the texture, so it stays when another texture is bound.
void TexturesD3D9::SetMipBias(int32_t unit, float bias)
{
    if (GetGraphicsCaps().hasMipLevelBias && m_Units[unit].mipBias.Update(bias))
        m_Context.GetDevice().SetSamplerState(unit, SamplerState::MipMapLodBias, bias);
}

void TexturesD3D9::UnbindTextureEverywhere(TextureID id)
{
    for (int32_t unit = 0; unit < kMaxTextureUnits; ++unit) {
        if (m_Units[unit].texture.Is(id)) {
            Unbind(unit);
            // After `Unbind` the unit would count as holding no texture. Emptying the record, its
            // mip bias included, makes the next calls reach the device whatever they set.
            m_Units[unit] = {};
            m_Device.GetTextureUnitStamp(unit) = {};
        }
    }
}

} // namespace Vorna

/*
 * Carries a texture's sampling settings to the device and keeps two quality values shared by all
 * textures. A changed setting goes through OnSettingChanged, which applies it and marks the object
 * dirty. A changed global value walks the loaded textures instead: the anisotropy mode applies
 * their settings again, the mip limit reloads them.
 */
#include "Runtime/Graphics/Texture.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {
namespace {

constexpr int32_t kForcedAnisoLevel = 9;

AnisotropicFiltering gAnisotropicFiltering = AnisotropicFiltering::PerTexture;
int32_t gMasterTextureLimit = 0;

} // namespace

VORNA_REGISTER_CLASS(Texture);

int Texture::GetMemorySize() const
{
    // Sizes above 2147483647 bytes are reported as that number, where a plain cast could turn
    // negative.
    return static_cast<int>(std::min<int64_t>(GetRuntimeMemorySize(), std::numeric_limits<int>::max()));
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap());
    NotifyMipBiasChanged();
}

void Texture::SetMipMapBias(float bias)
{
    // Unlike the setters built on ChangeSetting, this applies and marks dirty even when the value
    // is the same.
    m_TextureSettings.m_MipBias = bias;
    OnSettingChanged();
}

void Texture::OnSettingChanged()
{
    ApplySettings();
    SetDirty();
}

void Texture::SetUVScale(Vector2f scale)
{
    m_UVScale = scale;
    PublishUVScale(scale);
}

void Texture::SetTexelSizeFromSides(int32_t width, int32_t height)
{
    // A side of 0 counts as 1, which avoids a division by zero. The height comes out positive, so
    // an earlier SetUpsideDown(true) is undone.
    m_TexelSize = {1.0f / static_cast<float>(std::max(width, 1)), 1.0f / static_cast<float>(std::max(height, 1))};
}

ShadeLang::TextureSourceInfo Texture::DescribeForShaders() const
{
    const Vector4f texelSize{m_TexelSize.x, m_TexelSize.y, static_cast<float>(GetGLWidth()),
                             static_cast<float>(GetGLHeight())};
    return {GetInstanceID(), GetDimension(), m_UVScale, m_TextureSettings.m_MipBias, texelSize};
}

DeviceRect Texture::ClipCopySource(const DeviceRect& source, int32_t roomX, int32_t roomY)
{
    // A negative start shortens the length by what lies outside: start -10 and length 50 leave 40
    // from 0, or 32 if that is all the room.
    const auto clip = [](int32_t start, int64_t length, int32_t room) {
        // The far edge must be an integer too.
        room = std::min(room, std::numeric_limits<int32_t>::max() - std::max(start, 0));
        return static_cast<int32_t>(std::clamp<int64_t>(length + std::min(start, 0), 0, std::max(room, 0)));
    };
    return {std::max(source.x, 0), std::max(source.y, 0), clip(source.x, source.width, roomX),
            clip(source.y, source.height, roomY)};
}

AnisotropicFiltering Texture::GetAnisotropicFilteringMode()
{
    return gAnisotropicFiltering;
}

void Texture::SetAnisotropicFilteringMode(AnisotropicFiltering mode)
{
    if (std::exchange(gAnisotropicFiltering, mode) == mode)
        return;
    TextureSettings::SetGlobalAnisoLimits(mode == AnisotropicFiltering::ForceEnable ? kForcedAnisoLevel : 1,
                                          mode == AnisotropicFiltering::Disable ? 1 : TextureSettings::kMaxAnisoLevel);
    for (Texture* texture : FindObjectsOfType<Texture>())
        texture->ApplySettings();
}

int32_t Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::SetMasterTextureLimit(int32_t limit)
{
    // The limit is stored before the reload, so uploads that ask for it get the new one.
    if (std::exchange(gMasterTextureLimit, limit) != limit)
        ReloadAllToGfxDevice();
}

void Texture::ReloadAllToGfxDevice()
{
    for (const int32_t instanceID : FindAllDerivedObjects(kClassID)) {
        if (Texture* texture = PPtr<Texture>(instanceID).GetIfLoaded())
            texture->ReloadToGfxDevice();
    }
}

} // namespace Vorna

/*
 * Binds the script classes Texture, QualitySettings and RenderTexture to the native textures, the
 * render buffer pool and the graphics device. Enum values written by scripts pass through
 * CheckRange before they reach an engine setter, because a script can cast any integer to an enum.
 * Simple members bind engine methods directly, while the small functions here adapt those that
 * need a check, a conversion or an out parameter. Two bind functions declare the classes, and the
 * BindingGroup objects at the end take them up.
 */
#include "Runtime/Export/Frame/CheckRange.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/ShaderMarshal.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"

// Texture and RenderTexture. Those whose pixels scripts can reach are in PixelTextureBindings.cpp.

namespace Vorna {
namespace {

void SetAnisotropicFiltering(AnisotropicFiltering mode)
{
    using enum AnisotropicFiltering;
    // The bounds are the first and last enumerators of the script enum, so a mode added after
    // ForceEnable would be refused until the upper bound moves with it. The setting is static on
    // Texture and applies to no single texture.
    Texture::SetAnisotropicFilteringMode(CheckRange(mode, Disable, ForceEnable, "AnisotropicFiltering"));
}

void SetFilterMode(Texture& self, TextureFilterMode mode)
{
    // Point and Trilinear are the ends of the range, with Bilinear between them in the enum that
    // BindTexture declares.
    self.SetFilterMode(CheckRange(mode, TextureFilterMode::Point, TextureFilterMode::Trilinear, "FilterMode"));
}

void SetWrapMode(Texture& self, TextureWrapMode mode)
{
    self.SetWrapMode(CheckRange(mode, TextureWrapMode::Repeat, TextureWrapMode::Clamp, "TextureWrapMode"));
}

// One getter for any field of TextureSettings: the member pointer is a template argument, so each
// instantiation is a plain function that Property can take. The auto return type gives a copy of
// the field, not a reference into the texture's settings.
template <auto kSetting> auto GetSetting(const Texture& self)
{
    return self.GetSettings().*kSetting;
}

void BindTexture(ScriptApi& api)
{
    api.Enum<AnisotropicFiltering>("AnisotropicFiltering")
        .Values({
            {"Disable", AnisotropicFiltering::Disable},
            {"PerTexture", AnisotropicFiltering::PerTexture},
            {"ForceEnable", AnisotropicFiltering::ForceEnable},
        });
    api.Enum<TextureFilterMode>("FilterMode")
        .Values({
            {"Point", TextureFilterMode::Point},
            {"Bilinear", TextureFilterMode::Bilinear},
            {"Trilinear", TextureFilterMode::Trilinear},
        });
    api.Enum<TextureWrapMode>("TextureWrapMode")
        .Values({{"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}});

    // Both script classes get the same two static properties, so a write through either one
    // changes the same static state of the native Texture.
    for (const char* scriptClass : {"class Texture : Object", "static class QualitySettings"})
        api.Class(scriptClass)
            .Members({
                StaticProperty<&Texture::GetMasterTextureLimit, &Texture::SetMasterTextureLimit>("masterTextureLimit"),
                StaticProperty<&Texture::GetAnisotropicFilteringMode, &SetAnisotropicFiltering>("anisotropicFiltering"),
            });

    // Same class declaration as in the loop above, which adds the instance members to the static
    // ones. The texel size goes through a lambda because the script method takes an out parameter
    // where the native one returns a value.
    api.Class("class Texture : Object")
        .Members({
            Method<&Texture::GetDataWidth>("Internal_GetWidth()"),
            Method<&Texture::GetDataHeight>("Internal_GetHeight()"),
            Method<[](const Texture& self, Vector2f& size) { size = self.GetTexelSize(); }>(
                "Internal_GetTexelSize(out size)"),

            Property<&GetSetting<&TextureSettings::m_FilterMode>, &SetFilterMode>("filterMode"),
            Property<&GetSetting<&TextureSettings::m_WrapMode>, &SetWrapMode>("wrapMode"),
            Property<&GetSetting<&TextureSettings::m_Aniso>, &Texture::SetAnisoLevel>("anisoLevel"),
            Property<&GetSetting<&TextureSettings::m_MipBias>, &Texture::SetMipMapBias>("mipMapBias"),
        });
}

// Returns the checked format, so callers can use it within an expression. SetFormat and
// GetTemporary share it to accept the same range.
RenderTextureFormat CheckFormat(RenderTextureFormat format)
{
    return CheckRange(format, RenderTextureFormat::ARGB32, RenderTextureFormat::ARGBHalf, "RenderTextureFormat");
}

void SetFormat(RenderTexture& self, RenderTextureFormat format)
{
    self.SetColorFormat(CheckFormat(format));
}

// Any format other than the two depth formats named here reads as 0. As the setter stores a format
// and not the number, a script reads back 0, 16 or 24, whatever it wrote.
int32_t GetDepthBits(const RenderTexture& self)
{
    switch (self.GetDepthFormat()) {
    case DepthBufferFormat::Depth16: return 16;
    case DepthBufferFormat::Depth24: return 24;
    default: return 0;
    }
}

void SetDepthBits(RenderTexture& self, int32_t bits)
{
    self.SetDepthFormat(DepthBufferFormatFromBits(bits));
}

// The buffer comes from the render buffer manager, and scripts hand it back through
// ReleaseTemporary, which is bound to the same manager. A script call with only a width and a
// height arrives here with depth 0 and ARGB32, the defaults in the bound declaration.
RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBits, RenderTextureFormat format)
{
    return GetRenderBufferManager().GetTempBuffer(
        {width, height, DepthBufferFormatFromBits(depthBits), CheckFormat(format)});
}

// The colour goes straight to the device under the texture's ID and dimension. The RenderTexture
// itself is const here and keeps no copy.
void SetBorderColor(const RenderTexture& self, const ColorRGBA& color)
{
    GetGfxDevice().SetTextureBorderColor(self.GetTextureID(), self.GetDimension(), color);
}

void GetTexelOffset(const RenderTexture* self, Vector2f& offset)
{
    // Cleared first, so that the script's out parameter has a value on each path, including the
    // early return for devices without the offset.
    offset = {};
    if (!GetGfxDevice().HasHalfTexelOffset())
        return;
    // Checked only once the texture is needed: on a device without the offset, null yields zero
    // and no exception.
    if (!self)
        RaiseNullException();
    // Half a texel on each axis: a texel size of (0.25, 0.5) gives an offset of (0.125, 0.25).
    offset = self->GetTexelSize() * 0.5f;
}

void BindRenderTexture(ScriptApi& api)
{
    api.Enum<RenderTextureFormat>("RenderTextureFormat")
        .Values({
            {"ARGB32", RenderTextureFormat::ARGB32},
            {"Depth", RenderTextureFormat::Depth},
            {"ARGBHalf", RenderTextureFormat::ARGBHalf},
        });

    // The constructor only creates the object; size, depth and format follow through the setters.
    // The width and height getters are declared with C#'s new, since they hide the ones inherited
    // from Texture and call RenderTexture's own methods.
    api.Class("sealed class RenderTexture : Texture")
        .Members({
            Constructor<[] { return CreateObject<RenderTexture>(); }>("Internal_CreateRenderTexture()"),
            StaticMethod<&GetTemporary>("GetTemporary(width, height, depth = 0, format = RenderTextureFormat.ARGB32)"),
            Through<&GetRenderBufferManager>::Method<&RenderBufferManager::ReleaseTempBuffer>(
                "ReleaseTemporary(texture)"),
            StaticProperty<&RenderTexture::GetActive, [](RenderTexture* target) { RenderTexture::SetActive(target); }>(
                "active"),
            StaticProperty<&RenderTexture::IsEnabled, &RenderTexture::SetEnabled>("enabled"),

            Method<&RenderTexture::GetDataWidth>("new int Internal_GetWidth()"),
            Method<&RenderTexture::GetDataHeight>("new int Internal_GetHeight()"),
            Method<&RenderTexture::SetWidth>("Internal_SetWidth(width)"),
            Method<&RenderTexture::SetHeight>("Internal_SetHeight(height)"),
            Property<&GetDepthBits, &SetDepthBits>("depth"),
            Property<&RenderTexture::GetColorFormat, &SetFormat>("format"),
            Property<&RenderTexture::IsPowerOfTwo, &RenderTexture::SetIsPowerOfTwo>("isPowerOfTwo"),
            Property<&RenderTexture::HasMipMap, &RenderTexture::SetMipMap>("useMipMap"),
            Property<&RenderTexture::IsCubemap, &RenderTexture::SetIsCubemap>("isCubemap"),

            Method<&RenderTexture::Create>("Create()"),
            Method<&RenderTexture::Release>("Release()"),
            Method<&RenderTexture::IsCreated>("IsCreated()"),
            Method<&RenderTexture::SetGlobalShaderProperty>("SetGlobalShaderProperty(name)"),
            Method<&SetBorderColor>("SetBorderColor(color)"),
            Method<&GetTexelOffset>("Internal_GetTexelOffset(out offset)"),
        });
}

// Each bind function needs its own group, and two groups in one file need different names.
const BindingGroup kTextureGroup(BindTexture);
const BindingGroup kRenderTextureGroup(BindRenderTexture);

} // namespace
} // namespace Vorna

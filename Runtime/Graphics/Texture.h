#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ShadeLang/TextureSource.h"

#include <bit>

namespace Vorna {

class ImageReference;

enum class AnisotropicFiltering : int32_t { Disable = 0, PerTexture = 1, ForceEnable = 2 };

constexpr bool AreSidesPowersOfTwo(uint32_t width, uint32_t height, uint32_t depth = 1)
{
    return std::has_single_bit(width) && std::has_single_bit(height) && std::has_single_bit(depth);
}

/// The base of everything that a shader can sample. The device knows a texture by its instance id. Main thread only.
class Texture : public NamedObject, public ShadeLang::TextureSource {
    VORNA_ABSTRACT_CLASS(Texture, NamedObject)

public:
    virtual TextureDimension GetDimension() const = 0;
    /// Converts one image and scales it to the destination's size.
    virtual bool ExtractImage(const ImageReference& destination, int32_t imageIndex = 0) const = 0;
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    /// The bytes of pixels in main memory.
    virtual int64_t GetStorageMemorySize() const = 0;
    /// An estimate of the bytes on the device.
    virtual int64_t GetRuntimeMemorySize() const { return Super::GetMemorySize(); }
    int GetMemorySize() const final;

    TextureID GetTextureID() const { return TextureID{GetInstanceID()}; }
    /// The device texture for drawing the image texel for texel.
    virtual TextureID GetUnscaledTextureID() const { return GetTextureID(); }
    /// The size on the device.
    virtual int32_t GetGLWidth() const { return GetDataWidth(); }
    virtual int32_t GetGLHeight() const { return GetDataHeight(); }
    /// Sends the sampling settings to the device and to the texture environments.
    virtual void ApplySettings();
    virtual bool HasMipMap() const { return false; }
    /// Makes the device texture anew, after a device reset or a change of the master texture limit.
    virtual void ReloadToGfxDevice() = 0;

    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    void SetFilterMode(TextureFilterMode mode) { ChangeSetting(m_TextureSettings.m_FilterMode, mode); }
    void SetWrapMode(TextureWrapMode mode) { ChangeSetting(m_TextureSettings.m_WrapMode, mode); }
    void SetAnisoLevel(int32_t level) { ChangeSetting(m_TextureSettings.m_Aniso, level); }
    void SetMipMapBias(float bias);

    /// What texture coordinates are multiplied by, so that 0 to 1 covers the image.
    Vector2f GetUVScale() const { return m_UVScale; }
    /// The size of a texel of the device texture, in the coordinates that the device samples with.
    Vector2f GetTexelSize() const { return m_TexelSize; }
    /// For a picture that was copied in with its top row first. Shaders see that as a negative texel height.
    bool IsUpsideDown() const { return m_TexelSize.y < 0; }
    void SetUpsideDown(bool upsideDown) { m_TexelSize.y = upsideDown ? -Abs(m_TexelSize.y) : Abs(m_TexelSize.y); }

    ShadeLang::TextureSourceInfo DescribeForShaders() const final;

    // The quality controls. A change is applied to every texture in memory.
    static AnisotropicFiltering GetAnisotropicFilteringMode();
    static void SetAnisotropicFilteringMode(AnisotropicFiltering mode);
    /// How many of the largest mip levels an upload leaves out.
    static int32_t GetMasterTextureLimit();
    static void SetMasterTextureLimit(int32_t limit);

    static void ReloadAllToGfxDevice();

protected:
    /// The texture environments hear of it.
    void SetUVScale(Vector2f scale);
    void SetTexelSizeFromSides(int32_t width, int32_t height);
    void NotifyMipBiasChanged() { PublishMipBias(m_TextureSettings.m_MipBias); }

    /// The part of a rectangle of the render target that has no negative coordinates and fits into so much room.
    static DeviceRect ClipCopySource(const DeviceRect& source, int32_t roomX, int32_t roomY);

    TextureSettings m_TextureSettings;

private:
    template <class Value> void ChangeSetting(Value& setting, Value value)
    {
        if (std::exchange(setting, value) != value)
            OnSettingChanged();
    }
    void OnSettingChanged();

    Vector2f m_UVScale{1.0f, 1.0f};
    Vector2f m_TexelSize{1.0f, 1.0f};
};

} // namespace Vorna

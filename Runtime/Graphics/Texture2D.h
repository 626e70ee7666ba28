#pragma once

#include "Runtime/GfxDevice/TextureUploads.h"
#include "Runtime/Graphics/ImageStack.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/DXTCompression.h"
#include "Runtime/Image/ImageExtraction.h"
#include "Runtime/Image/PixelAccess.h"

#include <vector>

namespace Vorna {

enum class TextureInitFlags : uint32_t {
    None = 0,
    MipMaps = 1,
    /// Neither touches the device nor marks the object dirty, so the loader thread may fill a texture that it made.
    KeepDeviceState = 4,
};
template <> inline constexpr bool kIsFlagEnum<TextureInitFlags> = true;

constexpr TextureInitFlags MipMapsIf(bool mipMaps)
{
    return mipMaps ? TextureInitFlags::MipMaps : TextureInitFlags::None;
}

enum class ReadPixelsFlags : uint32_t { None = 0, Flip = 1, RebuildMipMaps = 2 };
template <> inline constexpr bool kIsFlagEnum<ReadPixelsFlags> = true;

/// A texture whose pixels lie in main memory. A change reaches the device with `Apply`. A texture that is not readable
/// frees its pixels once they are uploaded, and reads its file again when the device needs them anew.
///
/// The device gets only sides that are powers of two. Any other texture is uploaded twice: stretched to such a size,
/// and unscaled with padding around it (`GetUnscaledTextureID`).
///
/// A call that is refused logs an error and changes nothing.
class Texture2D : public Texture {
    VORNA_CLASS(Texture2D, Texture)

public:
    static constexpr int32_t kMaxSide = 10000;

    ~Texture2D() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    /// The derived kinds are stored as this class.
    const char* GetStoredTypeName() const final { return kClassName.data(); }
    void OnAfterLoad(LoadMode) override { UploadTexture(UploadMode::Update); }
    void Reset() override { m_TextureSettings.Reset(); }

    TextureDimension GetDimension() const override { return m_TextureDimension; }
    int32_t GetDataWidth() const final { return m_Width; }
    int32_t GetDataHeight() const final { return m_Height; }
    int32_t GetGLWidth() const final;
    int32_t GetGLHeight() const final;
    bool HasMipMap() const final { return m_MipMap; }
    TextureID GetUnscaledTextureID() const final;
    int64_t GetStorageMemorySize() const final { return int64_t{m_ImageCount} * m_CompleteImageSize; }
    int64_t GetRuntimeMemorySize() const final;
    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    int32_t GetImageCount() const { return m_ImageCount; }
    int32_t CountMipmaps() const { return GetShape().CountLevels(); }

    bool IsReadable() const { return m_IsReadable; }
    void SetReadable(bool readable) { m_IsReadable = readable; }
    /// What a script is told when it asks for the pixels of a texture that is not readable.
    std::string GetNotReadableMessage() const;

    // Defining the texture. The new pixels are zeros.
    virtual bool InitTexture(int32_t width, int32_t height, TextureFormat format,
                             TextureInitFlags flags = TextureInitFlags::None, int32_t imageCount = 1);
    /// To one image of an uncompressed format.
    bool Resize(int32_t width, int32_t height, TextureFormat format, bool mipMap);
    bool Resize(int32_t width, int32_t height) { return Resize(width, height, m_TextureFormat, m_MipMap); }
    /// Also deletes the device textures.
    void FreeImageData();

    // Views of the pixels, valid until the texture is redefined, read or, if it is not readable, uploaded. They have no
    // data when there is no such image.
    MipChain GetImage(int32_t imageIndex = 0) const;
    /// No data for a compressed format.
    ImageReference GetImageReference(int32_t imageIndex = 0, int32_t mipLevel = 0) const;

    /// False, with an error in the log, when the pixels were freed or never there.
    bool CheckHasPixels() const;

    bool ExtractImage(const ImageReference& destination, int32_t imageIndex = 0) const final;
    bool ExtractImageInternal(const ImageReference& destination, ExtractMode mode, int32_t imageIndex = 0) const;
    /// Of the first image. For DXT, each side of the destination is at least 4 pixels.
    bool ExtractMipLevelRGBA32(int32_t mipLevel, void* destination) const;

    // From the pixels to the device.
    /// Rebuilds the mip levels and uploads.
    void Apply();
    void ApplyNoMipMaps();
    void RebuildMipMaps();
    /// Refreshes the stretched and the padded copy.
    void UpdateImageData();
    virtual void UploadTexture(UploadMode mode);
    void ApplySettings() final;
    void ReloadToGfxDevice() final;

    // Pixels as colours, for `ARGB32`, `RGB24` and `Alpha8`; DXT can be read too. Coordinates outside the image follow
    // the wrap mode. A single pixel that cannot be read is white.
    ColorRGBA GetPixel(int32_t imageIndex, int32_t x, int32_t y) const;
    ColorRGBA GetPixelBilinear(float u, float v) const;
    void SetPixel(int32_t imageIndex, int32_t x, int32_t y, const ColorRGBA& color);
    /// Row by row, from the lowest.
    bool GetPixels(const PixelRect& rect, std::span<ColorRGBA> colors, int32_t mipLevel = 0,
                   int32_t imageIndex = 0) const;
    void SetPixels(const PixelRect& rect, std::span<const ColorRGBA> colors, int32_t mipLevel = 0,
                   int32_t imageIndex = 0);

    /// Copies a rectangle of the current render target into an `ARGB32` or `RGB24` image, without uploading.
    void ReadPixels(int32_t imageIndex, const DeviceRect& source, int32_t destinationX, int32_t destinationY,
                    ReadPixelsFlags flags = ReadPixelsFlags::None);
    /// To DXT5 when the format has alpha, else to DXT1, and uploads. Nothing happens on a device without S3TC.
    void Compress(DXTQuality quality);
    bool EncodeToPNG(std::vector<uint8_t>& file) const;

protected:
    // For the derived kinds. Their uploads ignore the master texture limit, and never free the pixels.
    bool CheckPowersOfTwo(int32_t width, int32_t height, int32_t depth = 1) const;
    /// What the device gets as the texture's own images: the pixels, or their stretched copy.
    const ImageStack& GetDeviceImages() const { return m_Storage.scaled ? m_Storage.scaled : m_Storage.pixels; }
    void FinishUpload();

private:
    struct Storage {
        /// All or nothing.
        static Storage Allocate(const MipChain& shape, int32_t imageCount, size_t stride);

        ImageStack pixels;
        ImageStack scaled; ///< Like `padded`, only when a side is no power of two.
        ImageStack padded;
    };

    MipChain GetShape() const { return {m_TextureFormat, m_Width, m_Height, m_MipMap}; }
    void AdoptStorage(Storage storage);
    bool AreStoredFieldsSound(int32_t storedBytes) const;
    void AllocateForReading(int32_t storedBytes);
    void UploadImage(TextureID texture, const MipChain& image, UploadMode mode);
    void DeleteDeviceTextures();

    PixelWrap GetPixelWrap() const;
    bool CheckImageIndex(int32_t imageIndex) const;
    bool CheckMipLevel(int32_t mipLevel) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_CompleteImageSize = 0; ///< The bytes of one image with its mip levels.
    TextureFormat m_TextureFormat = TextureFormat::ARGB32;
    int32_t m_ImageCount = 0;
    TextureDimension m_TextureDimension = TextureDimension::None;
    bool m_MipMap = false;
    bool m_IsReadable = true;
    bool m_IsUploaded = false;
    bool m_IsPaddedCopyUploaded = false;
    Storage m_Storage;
};

} // namespace Vorna

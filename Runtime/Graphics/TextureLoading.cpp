/*
 * Loads an image file into an existing texture and uploads the result, replacing it with an error
 * picture when loading fails. The loader receives a callback that provides the pixel memory once
 * the size and format are known.
 */
#include "Runtime/Graphics/TextureLoading.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageLoading.h"

namespace Vorna {
namespace {

void ShowErrorImage(Texture2D& texture)
{
    const Image image = CreateErrorImage();
    if (texture.InitTexture(image.GetWidth(), image.GetHeight(), image.GetFormat()))
        texture.GetImageReference().BlitImage(image, BlitMode::NoScale);
}

} // namespace

bool LoadImageIntoTexture(Texture2D& texture, std::span<const uint8_t> file, std::optional<DXTQuality> compression)
{
    // Without S3TC the request is dropped and the file is loaded uncompressed instead of failing.
    if (!GetGraphicsCaps().hasS3TC)
        compression.reset();

    const bool isLoaded = LoadImageFile(file, compression, [&](int32_t width, int32_t height, TextureFormat format) {
        const MipChain image = texture.GetImage();
        // Memory that already matches is reused, which spares a new definition. Otherwise the
        // texture is redefined with its former mip map setting, and an empty chain tells the
        // loader that this failed.
        if (image.data && image.width == width && image.height == height && image.format == format)
            return image;
        return texture.InitTexture(width, height, format, MipMapsIf(image.hasMipMaps)) ? texture.GetImage()
                                                                                       : MipChain();
    });
    if (!isLoaded)
        ShowErrorImage(texture);

    // Done for the error image as well, so both outcomes take the same path to the device.
    if (!IsCompressedTextureFormat(texture.GetTextureFormat()))
        texture.RebuildMipMaps();
    texture.ApplyNoMipMaps();
    return isLoaded;
}

} // namespace Vorna

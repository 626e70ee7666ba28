/*
 * Defines and uploads rectangle textures on top of the 2D texture, refusing sides that are not
 * powers of two and forcing clamped sampling.
 */
#include "Runtime/Graphics/TextureRect.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace Vorna {

VORNA_REGISTER_CLASS(TextureRect);

bool TextureRect::InitTexture(int32_t width, int32_t height, TextureFormat format, TextureInitFlags flags,
                              int32_t imageCount)
{
    return CheckPowersOfTwo(width, height) && Super::InitTexture(width, height, format, flags, imageCount);
}

void TextureRect::UploadTexture(UploadMode mode)
{
    const MipChain image = GetDeviceImages()[0];
    if (!image.HasPixels())
        return;
    GetGfxDevice().UploadTextureRect({
        .texture = GetTextureID(),
        .pixels = {image.data, image.CalculateSize()},
        .width = image.width,
        .height = image.height,
        .format = image.format,
        .mode = mode,
    });
    // Set before FinishUpload, which sends the settings to the device. A Repeat chosen earlier is
    // overwritten here with each upload that has pixels.
    m_TextureSettings.m_WrapMode = TextureWrapMode::Clamp;
    FinishUpload();
}

} // namespace Vorna

/*
 * Defines and uploads volume textures on top of the 2D texture, with the images of the stack as
 * depth slices. The sides are checked before the base class allocates, and the upload limits the
 * number of mip levels to what the stored bytes can cover.
 */
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace Vorna {
namespace {

/// The slices keep a flat mip chain each, which may be too few bytes for all the levels of a deep volume.
int32_t CountLevelsThatFit(const MipChain& slice, int32_t depth, size_t bytes)
{
    // A volume's levels shrink in depth as well, so their number depends on all three sides. A 1x1
    // volume 8 deep wants 4 levels of 8, 4, 2 and 1 texels.
    const int32_t wanted = slice.hasMipMaps ? CalculateMipMapCount(slice.width, slice.height, depth) : 1;
    size_t needed = 0;
    for (int32_t level = 0; level < wanted; ++level) {
        needed += CalculateImageSize(slice.GetLevelWidth(level), slice.GetLevelHeight(level), slice.format,
                                     CalculateMipMapSide(depth, level));
        // The index equals the number of levels before it that fitted. With one-byte texels and 8
        // bytes for the 1x1x8 volume, level 0 needs 8 and fits, level 1 brings the sum to 12, and
        // the result is 1.
        if (needed > bytes)
            return level;
    }
    return wanted;
}

} // namespace

VORNA_REGISTER_CLASS(Texture3D);

bool Texture3D::InitTexture(int32_t width, int32_t height, TextureFormat format, TextureInitFlags flags, int32_t depth)
{
    return CheckPowersOfTwo(width, height, depth) && Super::InitTexture(width, height, format, flags, depth);
}

void Texture3D::UploadTexture(UploadMode mode)
{
    const ImageStack& slices = GetDeviceImages();
    const MipChain slice = slices[0];
    if (!slice.HasPixels())
        return;
    GetGfxDevice().UploadTexture3D({
        .texture = GetTextureID(),
        .pixels = slices.GetBytes(),
        .width = slice.width,
        .height = slice.height,
        .depth = GetImageCount(),
        .format = slice.format,
        .mipCount = CountLevelsThatFit(slice, GetImageCount(), slices.GetBytes().size()),
        .mode = mode,
    });
    // The base upload is not called, so this sends the sampling settings and marks the texture as
    // uploaded, without which DeleteDeviceTextures would pass it over.
    FinishUpload();
}

} // namespace Vorna

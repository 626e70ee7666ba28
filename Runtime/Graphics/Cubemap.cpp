/*
 * Guards the shape of a cube map at two points: the sides are checked before the base class
 * allocates pixels, and the stored faces again before they go to the device in a single call.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

VORNA_REGISTER_CLASS(Cubemap);

bool Cubemap::InitTexture(int32_t width, int32_t height, TextureFormat format, TextureInitFlags flags, int32_t)
{
    if (!CheckPowersOfTwo(width, height))
        return false;
    if (width != height) {
        LogError("Cubemap faces must be square", this);
        return false;
    }
    SetDirty();
    // The caller's image count is ignored, so the default of 1 still gives six faces.
    return Super::InitTexture(width, height, format, flags, kCubemapFaceCount);
}

void Cubemap::UploadTexture(UploadMode mode)
{
    if (!GetGraphicsCaps().hasCubeMaps)
        return;
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != kCubemapFaceCount)
        LogError("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", this);

    // A misshapen cube map is uploaded as long as its pixels fill six faces.
    const ImageStack& faces = GetDeviceImages();
    // Indexing past the stored images gives no data, so fewer than six faces stop here. The width
    // is sent as the side, hence a face must have at least as many rows.
    const MipChain lastFace = faces[kCubemapFaceCount - 1];
    if (!lastFace.HasPixels() || lastFace.height < lastFace.width)
        return;
    GetGfxDevice().UploadTextureCube({
        .texture = GetTextureID(),
        .pixels = faces.GetBytes(),
        .bytesPerFace = faces.GetStride(),
        .size = lastFace.width,
        .format = lastFace.format,
        .mipCount = lastFace.CountLevels(),
        .mode = mode,
    });
    m_TextureSettings.m_WrapMode = TextureWrapMode::Clamp;
    FinishUpload();
}

} // namespace Vorna

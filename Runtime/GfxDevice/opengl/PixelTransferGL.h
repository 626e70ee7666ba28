#pragma once

#include "Runtime/GfxDevice/TextureUploads.h"
#include "Runtime/GfxDevice/opengl/GLCalls.h"
#include "Runtime/Image/Image.h"

namespace Vorna {

/// How OpenGL names a texture format. All are GL_NONE for one that it lacks; the last two, for a compressed one.
struct PixelFormatGL {
    GLenum internalFormat = GL_NONE;
    GLenum format = GL_NONE;
    GLenum type = GL_NONE;
};

PixelFormatGL GetPixelFormatGL(TextureFormat format);

/// The format itself if the driver takes it, and otherwise what stands in for it.
TextureFormat ChooseUploadFormat(TextureFormat format);

/// One tightly packed image of a texture.
struct SourceImage {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

/// Sends images to the bound texture, decompressing, converting and scaling them on the way where it must. Its buffers
/// are sized by the first image, so the largest goes first.
class PixelTransferGL {
public:
    PixelTransferGL(TextureFormat sourceFormat, TextureFormat uploadFormat);

    /// Into `area` of a level, which UploadMode::Create defines with that size. A compressed upload cannot scale.
    void Send(GLenum target, int32_t level, const SourceImage& image, const DeviceRect& area, UploadMode mode);

private:
    /// Null when there is no memory for it.
    const uint8_t* Convert(const SourceImage& image);
    const uint8_t* Scale(const SourceImage& image, int32_t width, int32_t height);
    uint8_t* Reserve(PixelBuffer& buffer, int32_t width, int32_t height) const;

    TextureFormat m_SourceFormat;
    TextureFormat m_UploadFormat;
    PixelBuffer m_Converted;
    PixelBuffer m_Scaled;
};

} // namespace Vorna

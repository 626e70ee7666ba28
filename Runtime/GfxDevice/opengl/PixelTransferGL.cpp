/*
 * Maps texture formats to OpenGL's names, picks a format that the driver can take, and uploads
 * images in it. Each image passes through Convert, which brings it to the upload format, then
 * Scale, which brings it to the size of the target area, and then to the OpenGL call that suits
 * the format and mode. A step with nothing to do hands on the pointer it was given, so an image
 * that already fits is uploaded without a copy. Buffers are allocated on first need and reused for
 * later images.
 */
#include "Runtime/GfxDevice/opengl/PixelTransferGL.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/DXTDecompression.h"
#include "Runtime/Image/ImageSize.h"

namespace Vorna {

// A format without a case gives GL_NONE throughout, and Send then uploads nothing.
PixelFormatGL GetPixelFormatGL(TextureFormat format)
{
    switch (format) {
    case TextureFormat::Alpha8: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE};
    // The reversed type puts the first component, blue, in the lowest four bits and alpha in the
    // highest, so a pixel reads as 0xARGB.
    case TextureFormat::ARGB4444: return {GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case TextureFormat::RGB24: return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA32: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    // The type puts blue in the highest byte of a 32-bit value and alpha in the lowest. On a
    // little-endian machine that makes the bytes in memory A, R, G, B.
    case TextureFormat::ARGB32: return {GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8};
    case TextureFormat::RGB565: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case TextureFormat::BGR24: return {GL_RGB, GL_BGR, GL_UNSIGNED_BYTE};
    case TextureFormat::Alpha16: return {GL_ALPHA16, GL_ALPHA, GL_UNSIGNED_SHORT};
    case TextureFormat::DXT1: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT};
    case TextureFormat::DXT3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT};
    case TextureFormat::DXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
    default: return {};
    }
}

TextureFormat ChooseUploadFormat(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A compressed format is kept only if it is DXT and the driver has S3TC; any other becomes
    // RGBA32, which Convert can decompress into.
    if (IsCompressedTextureFormat(format))
        return IsDXTTextureFormat(format) && caps.hasS3TC ? format : TextureFormat::RGBA32;
    if (caps.hasPackedPixels)
        return format;
    // Without packed pixels, just formats made of plain bytes or shorts in RGB order can be sent.
    // The packed formats widen to RGBA32, while BGR24 needs only its bytes swapped and keeps its
    // size.
    switch (format) {
    case TextureFormat::ARGB4444:
    case TextureFormat::ARGB32:
    case TextureFormat::RGB565: return TextureFormat::RGBA32;
    case TextureFormat::BGR24: return TextureFormat::RGB24;
    default: return format;
    }
}

PixelTransferGL::PixelTransferGL(TextureFormat sourceFormat, TextureFormat uploadFormat)
    : m_SourceFormat(sourceFormat), m_UploadFormat(uploadFormat)
{
}

void PixelTransferGL::Send(GLenum target, int32_t level, const SourceImage& image, const DeviceRect& area,
                           UploadMode mode)
{
    const PixelFormatGL format = GetPixelFormatGL(m_UploadFormat);
    const auto [x, y, width, height] = area;
    // Conversion comes first because Scale works in the upload format. The result points into the
    // caller's image or one of this object's buffers, and is null if the image could not be
    // converted.
    const uint8_t* pixels = Scale({Convert(image), image.width, image.height}, width, height);
    if (!pixels || format.internalFormat == GL_NONE)
        return;

    if (IsDXTTextureFormat(m_UploadFormat)) {
        // OpenGL needs the exact number of bytes of compressed data, which for DXT goes by whole
        // blocks of 4 by 4 pixels: a 2 by 2 image still takes one full block.
        const auto size = static_cast<GLsizei>(CalculateImageSize(width, height, m_UploadFormat));
        // Less than a block cannot be replaced in place.
        if (mode == UploadMode::Create || std::min(width, height) < kDXTBlockEdge)
            glCompressedTexImage2DARB(target, level, format.internalFormat, width, height, 0, size, pixels);
        else
            glCompressedTexSubImage2DARB(target, level, x, y, width, height, format.internalFormat, size, pixels);
    } else if (mode == UploadMode::Create) {
        // Creating defines the whole level at this size, so the area's x and y play no part.
        glTexImage2D(target, level, format.internalFormat, width, height, 0, format.format, format.type, pixels);
    } else {
        glTexSubImage2D(target, level, x, y, width, height, format.format, format.type, pixels);
    }
}

// Returns the caller's own pixels if the formats match, and m_Converted otherwise. The next call
// overwrites that buffer, so the result must be used before then.
const uint8_t* PixelTransferGL::Convert(const SourceImage& image)
{
    if (m_SourceFormat == m_UploadFormat)
        return image.pixels;
    const auto [pixels, width, height] = image;
    uint8_t* converted = Reserve(m_Converted, width, height);
    if (!converted)
        return nullptr;

    // The compressed formats that have no decoder leave the buffer as it was allocated: zeros.
    if (IsCompressedTextureFormat(m_SourceFormat))
        DecompressDXTImage(m_SourceFormat, width, height, pixels, width, height, converted);
    else
        ImageReference(width, height, m_UploadFormat, converted)
            .BlitImage(ImageReference::ForReading(width, height, m_SourceFormat, pixels), BlitMode::NoScale);
    return converted;
}

const uint8_t* PixelTransferGL::Scale(const SourceImage& image, int32_t width, int32_t height)
{
    if (!image.pixels || (image.width == width && image.height == height))
        return image.pixels;
    // The blitter lacks 16-bit alpha, but picks pixels of any other 16-bit format the same way.
    const TextureFormat format = m_UploadFormat == TextureFormat::Alpha16 ? TextureFormat::RGB565 : m_UploadFormat;
    // The nearest source pixel is taken, with no blending. That is why 16-bit alpha can pass for
    // RGB565 here: its values are moved whole and never split into channels.
    uint8_t* scaled = Reserve(m_Scaled, width, height);
    ImageReference(width, height, format, scaled)
        .BlitImage(ImageReference::ForReading(image.width, image.height, format, image.pixels), BlitMode::Nearest);
    return scaled;
}

// The size counts only at the first call. If that is for 256 by 256 pixels in RGBA32, the buffer
// has 262144 bytes, and a later image of 128 by 128 uses the first 65536 of them.
uint8_t* PixelTransferGL::Reserve(PixelBuffer& buffer, int32_t width, int32_t height) const
{
    if (!buffer)
        buffer = AllocatePixels(CalculateImageSize(width, height, m_UploadFormat), m_UploadFormat);
    return buffer.get();
}

} // namespace Vorna

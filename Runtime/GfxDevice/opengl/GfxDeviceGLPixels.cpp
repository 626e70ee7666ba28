/*
 * Moves pixels between memory and OpenGL: uploads fill 2D, rectangle, cube and 3D textures, and
 * the readers copy the frame buffer out. An upload starts with BindForUpload, which puts the
 * texture on unit 0 and sets the unpacking rules, because the transfers that follow act on
 * whatever is bound there. Mip levels are read from one buffer in which they lie one after
 * another, largest first. Apart from the 3D upload, which calls OpenGL itself, the pixels go
 * through PixelTransferGL, which is given both the source format and the upload format.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFit.h"
#include "Runtime/GfxDevice/opengl/PixelTransferGL.h"
#include "Runtime/GfxDevice/opengl/RenderTextureGL.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

// The format has to be that of the source pixels, not the one chosen for upload, since it decides
// how many bytes the larger levels take up before this one.
SourceImage GetLevel(const SourceImage& top, TextureFormat format, int32_t level)
{
    return {top.pixels + CalculateMipMapOffset(top.width, top.height, format, level),
            CalculateMipMapSide(top.width, level), CalculateMipMapSide(top.height, level)};
}

/// False for a texture that is new, or was fitted differently the last time.
bool BoundTextureHasSize(const TextureFit& fit)
{
    // OpenGL reports a size of 0 by 0 for a level that has no image yet, so a new texture never
    // matches a real fit. The query reads the texture bound to the selected unit, so BindForUpload
    // must come first.
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    return width == fit.width && height == fit.height;
}

} // namespace

void GfxDeviceGL::BindForUpload(TextureID texture, TextureDimension dimension)
{
    SetTexture(0, texture, dimension, KeepCache::No);
    // Rows are taken as tightly packed. With the default alignment of 4, a row of three RGB24
    // pixels would be read as 12 bytes instead of 9, and the image would come out slanted.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void GfxDeviceGL::UploadTexture2D(const Texture2DUpload& upload)
{
    if (upload.dimension != TextureDimension::Tex2D) {
        LogError("Incorrect texture dimension!");
        return;
    }
    TextureFormat format = ChooseUploadFormat(upload.format);
    TextureFit fit = FitTexture2D(upload, format, GetGraphicsCaps(), GetStats());
    // Compressed blocks can't be resampled as they are, so an image that needs scaling goes up as
    // RGBA32. The fit depends on the format and has to be worked out again.
    if (IsDXTTextureFormat(format) && NeedsScaling(upload, fit)) {
        format = TextureFormat::RGBA32;
        fit = FitTexture2D(upload, format, GetGraphicsCaps(), GetStats());
    }

    BindForUpload(upload.texture, TextureDimension::Tex2D);
    // An update writes into storage that is already there, so it is kept only when the bound
    // texture has the fitted size. Otherwise the storage is made anew.
    const UploadMode mode =
        upload.mode == UploadMode::Update && BoundTextureHasSize(fit) ? UploadMode::Update : UploadMode::Create;
    const SourceImage top{upload.pixels.data(), upload.width, upload.height};
    PixelTransferGL transfer(upload.format, format);
    // The level counts from 0 for OpenGL, while the source may start further down its chain. With
    // 5 mips and a first level of 2, source levels 2, 3 and 4 become levels 0, 1 and 2.
    for (int32_t level = 0; fit.firstLevel + level < upload.mipCount; ++level) {
        const DeviceRect area{0, 0, CalculateMipMapSide(fit.width, level), CalculateMipMapSide(fit.height, level)};
        transfer.Send(GL_TEXTURE_2D, level, GetLevel(top, upload.format, fit.firstLevel + level), area, mode);
    }
}

void GfxDeviceGL::UploadTextureSubData2D(const TextureRegionUpload& upload)
{
    BindForUpload(upload.texture, TextureDimension::Tex2D);
    // The pixels hold the region alone, not the whole level, so the source image takes the
    // region's size.
    const SourceImage image{upload.pixels.data(), upload.region.width, upload.region.height};
    PixelTransferGL(upload.format, ChooseUploadFormat(upload.format))
        .Send(GL_TEXTURE_2D, upload.mipLevel, image, upload.region, UploadMode::Update);
}

void GfxDeviceGL::UploadTextureRect(const TextureRectUpload& upload)
{
    BindForUpload(upload.texture, TextureDimension::Rect);
    const SourceImage image{upload.pixels.data(), upload.width, upload.height};
    PixelTransferGL(upload.format, ChooseUploadFormat(upload.format))
        .Send(GL_TEXTURE_RECTANGLE, 0, image, {0, 0, image.width, image.height}, UploadMode::Create);
}

void GfxDeviceGL::UploadTextureCube(const TextureCubeUpload& upload)
{
    BindForUpload(upload.texture, TextureDimension::Cube);
    PixelTransferGL transfer(upload.format, ChooseUploadFormat(upload.format));
    for (int32_t face = 0; face < kCubemapFaceCount; ++face) {
        // A face carries its whole mip chain, so the next face starts bytesPerFace further on, not
        // after the top level.
        const SourceImage top{upload.pixels.data() + face * upload.bytesPerFace, upload.size, upload.size};
        for (int32_t level = 0; level < upload.mipCount; ++level) {
            const SourceImage image = GetLevel(top, upload.format, level);
            // The six face targets are consecutive values, so the source faces must come in
            // OpenGL's order: +X, -X, +Y, -Y, +Z, -Z.
            transfer.Send(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, image, {0, 0, image.width, image.height},
                          UploadMode::Create);
        }
    }
}

void GfxDeviceGL::UploadTexture3D(const Texture3DUpload& upload)
{
    const PixelFormatGL format = GetPixelFormatGL(upload.format);
    // Leaves before binding, so neither the texture nor the unit is touched when the upload can't
    // be done.
    if (!GetGraphicsCaps().has3DTextures || format.format == GL_NONE)
        return;
    BindForUpload(upload.texture, TextureDimension::Tex3D);
    // A chain may stop before the smallest possible level. Without this limit OpenGL would expect
    // the rest, and treat the texture as incomplete when it is filtered with mipmaps.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, upload.mipCount - 1);

    const uint8_t* pixels = upload.pixels.data();
    for (int32_t level = 0; level < upload.mipCount; ++level) {
        const int32_t width = CalculateMipMapSide(upload.width, level);
        const int32_t height = CalculateMipMapSide(upload.height, level);
        // With 16 slices, level 1 has a depth of 8. The image height is then twice the level's
        // height, so OpenGL reads slices 0, 2, 4 and so on up to 14.
        const int32_t depth = CalculateMipMapSide(upload.depth, level);
        // Every level comes with all the slices, and OpenGL wants fewer each time: it steps over the others.
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, height * (upload.depth / depth));
        glTexImage3D(GL_TEXTURE_3D, level, format.internalFormat, width, height, depth, 0, format.format, format.type,
                     pixels);
        // Steps by the full upload.depth, not the level's depth, because the slices that OpenGL
        // skipped are in the buffer too.
        pixels += CalculateImageSize(width, height, upload.format, upload.depth);
    }
    // BindForUpload doesn't reset the image height, so it is put back here.
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

bool GfxDeviceGL::CaptureScreenshot(const DeviceRect& source, std::span<ColorRGBA32> pixels)
{
    ShowWaitingFrame();
    // The span needs room for width times height pixels: 307200 for 640 by 480. Four-byte pixels
    // leave no padding at a pack alignment of 1 or 4, so the alignment that ReadbackImage leaves
    // behind does no harm here.
    glReadPixels(source.x, source.y, source.width, source.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return true;
}

bool GfxDeviceGL::ReadbackImage(const ImageReference& image, const DeviceRect& source, int32_t destinationX,
                                int32_t destinationY)
{
    ShowWaitingFrame();
    const TextureFormat imageFormat = image.GetFormat();
    if (imageFormat != TextureFormat::Alpha8 && imageFormat != TextureFormat::RGB24 &&
        imageFormat != TextureFormat::ARGB32)
        return false;

    const PixelFormatGL format = GetPixelFormatGL(imageFormat);
    // OpenGL counts the row length in pixels: 1024 bytes per row at 4 bytes per pixel give 256.
    // This lets a small rectangle land inside a wider image without running over its neighbours.
    glPixelStorei(GL_PACK_ROW_LENGTH, image.GetRowBytes() / GetBytesPerPixel(imageFormat));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(source.x, source.y, source.width, source.height, format.format, format.type,
                 image.GetPixelAddress(destinationX, destinationY));
    // CaptureScreenshot doesn't set the row length and counts on it being 0.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return true;
}

void GfxDeviceGL::GrabIntoRenderTexture(RenderTextureHandle handle, const DeviceRect& source)
{
    ShowWaitingFrame();
    if (handle)
        static_cast<RenderTextureGL*>(handle)->Grab(source);
}

} // namespace Vorna

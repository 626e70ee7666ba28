/*
 * Creates or reuses a texture for each kind of upload and writes its pixels. Whole uploads pick a
 * format, get a texture of the matching description from `Provide`, and then lock, fill and unlock
 * one level after another. A region upload writes only into a texture that already exists. When
 * creating or locking fails, the error is logged and the upload ends there, so levels not yet
 * reached keep what they had.
 */
#include "Runtime/GfxDevice/d3d/TexturesD3D9.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFit.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/TextureFormatsD3D9.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

// Finds one level in a chain of mip levels that are packed one after the other. For a 64x64 RGBA32
// top, level 2 is 16x16 and starts after levels 0 and 1, at 16384 + 4096 = 20480 bytes.
TextureSlice GetLevel(const TextureSlice& top, int32_t level)
{
    return {top.pixels + CalculateMipMapOffset(top.width, top.height, top.format, level),
            CalculateMipMapSide(top.width, level), CalculateMipMapSide(top.height, level), top.format};
}

// `Provide` compares the whole description to decide whether it can keep the old texture, so equal
// uploads must lead to equal values here.
D3D9::TextureDescription Describe(D3D9::ResourceType type, int32_t width, int32_t height, int32_t depth, int32_t levels,
                                  const D3D9TextureFormat& format)
{
    return {.type = type,
            .width = static_cast<uint32_t>(width),
            .height = static_cast<uint32_t>(height),
            .depth = static_cast<uint32_t>(depth),
            .levels = static_cast<uint32_t>(levels),
            .format = format.format};
}

} // namespace

void TexturesD3D9::Upload(const Texture2DUpload& wanted)
{
    if (wanted.dimension != TextureDimension::Tex2D)
        return LogError("Incorrect texture dimension!");

    const bool hasMipMaps = m_Context.GetCaps().mipMaps;
    Texture2DUpload upload = wanted;
    // Hardware without mip maps gets a single level, and no levels are skipped to reach it.
    upload.skipLevels = hasMipMaps ? wanted.skipLevels : 0;
    const TextureSlice top{upload.pixels.data(), upload.width, upload.height, upload.format};

    D3D9TextureFormat format = GetD3D9TextureFormat(upload.format);
    TextureFit fit = FitTexture2D(upload, format.sizedAs, GetGraphicsCaps(), m_Device.GetStats());
    // DXT and L16 levels can only be copied, not scaled. When the fit asks for another size, the
    // fallback format takes over, and the fit is worked out again because it depends on the bytes
    // for each pixel.
    if (!format.layout.IsPackedInteger() && NeedsScaling(upload, fit)) {
        format = GetD3D9FallbackFormat();
        fit = FitTexture2D(upload, format.sizedAs, GetGraphicsCaps(), m_Device.GetStats());
    }

    const int32_t id = ToUnderlying(upload.texture);
    // Levels that the fit leaves out at the top are not created: 7 source levels with a first
    // level of 2 make a texture of 5.
    const int32_t levels = hasMipMaps ? upload.mipCount - fit.firstLevel : 1;
    // A texture that already has this description is kept and its levels are overwritten in place,
    // so its bindings stay as they are.
    const auto texture =
        Provide(upload.texture, Describe(D3D9::ResourceType::Texture, fit.width, fit.height, 1, levels, format));
    if (!texture) {
        return PrintToConsole("d3d: failed to create 2D texture id=%i w=%i h=%i mips=%i d3dfmt=%i [%s]\n", id,
                              fit.width, fit.height, levels, ToUnderlying(format.format),
                              D3D9ErrorName(texture.result).c_str());
    }
    for (int32_t level = 0; level < levels; ++level) {
        const auto locked = texture.value->Lock(0, level, std::nullopt);
        if (!locked)
            return PrintToConsole("d3d: failed to lock level %i of texture %i [%s]\n", level, id,
                                  D3D9ErrorName(locked.result).c_str());
        // The target side counts down from the fitted size, the source side from the original
        // size. With a first level of 2, level 0 of the texture is filled from source level 2.
        // Where the two sides differ, the fill scales.
        FillD3D9Level(locked.value, CalculateMipMapSide(fit.width, level), CalculateMipMapSide(fit.height, level),
                      format, GetLevel(top, fit.firstLevel + level));
        texture.value->Unlock();
    }
}

// Changes a rectangle of one level. It creates nothing: an unknown id, an entry without a texture,
// or a lower level on hardware without mip maps is passed over silently.
void TexturesD3D9::Upload(const TextureRegionUpload& upload)
{
    const auto found = m_Entries.find(upload.texture);
    if (found == m_Entries.end() || !found->second.texture || (upload.mipLevel != 0 && !m_Context.GetCaps().mipMaps))
        return;
    // The locked memory has the format that the texture was made with.
    const D3D9TextureFormat format = GetD3D9TextureFormat(upload.format);
    // A 2D upload that went to the fallback format for the sake of scaling can differ here too,
    // and then its regions are not written.
    if (format.format != found->second.description.format)
        return;

    const auto [x, y, width, height] = upload.region;
    D3D9::Texture& texture = *found->second.texture;
    const auto locked = texture.Lock(0, upload.mipLevel, ToD3D9Rect(upload.region));
    if (!locked) {
        return PrintToConsole("d3d: failed to lock sub level %i of texture %i [%s]\n", upload.mipLevel,
                              ToUnderlying(upload.texture), D3D9ErrorName(locked.result).c_str());
    }
    // The pixels hold the region alone, packed to its width, and the lock already starts at its
    // corner. Source and target have the same size, so nothing is scaled.
    FillD3D9Level(locked.value, width, height, format, {upload.pixels.data(), width, height, upload.format});
    texture.Unlock();
}

void TexturesD3D9::Upload(const TextureCubeUpload& upload)
{
    const int32_t id = ToUnderlying(upload.texture);
    // Cubemaps have a cap of their own for mip levels, apart from the one for 2D textures.
    const int32_t levels = m_Context.GetCaps().mipCubeMaps ? upload.mipCount : 1;
    const D3D9TextureFormat format = GetD3D9TextureFormat(upload.format);
    const auto texture =
        Provide(upload.texture, Describe(D3D9::ResourceType::CubeTexture, upload.size, upload.size, 1, levels, format));
    if (!texture) {
        return PrintToConsole("d3d: failed to create cubemap id=%i size=%i mips=%i d3dfmt=%i [%s]\n", id, upload.size,
                              levels, ToUnderlying(format.format), D3D9ErrorName(texture.result).c_str());
    }
    for (int32_t face = 0; face < kCubemapFaceCount; ++face) {
        // The faces lie `bytesPerFace` apart, each with its own chain of levels, so a level's
        // offset is counted from the start of its face.
        const TextureSlice top{upload.pixels.data() + face * upload.bytesPerFace, upload.size, upload.size,
                               upload.format};
        for (int32_t level = 0; level < levels; ++level) {
            const auto locked = texture.value->Lock(face, level, std::nullopt);
            if (!locked) {
                return PrintToConsole("d3d: failed to lock level %i of face %i of cubemap %i [%s]\n", level, face, id,
                                      D3D9ErrorName(locked.result).c_str());
            }
            const TextureSlice source = GetLevel(top, level);
            // Cubemaps are not fitted to another size, so the source's sides also serve as the
            // level's. This also lets compressed blocks be copied directly.
            FillD3D9Level(locked.value, source.width, source.height, format, source);
            texture.value->Unlock();
        }
    }
}

void TexturesD3D9::Upload(const Texture3DUpload& upload)
{
    const int32_t id = ToUnderlying(upload.texture);
    const int32_t levels = m_Context.GetCaps().mipVolumeMaps ? upload.mipCount : 1;
    // The volume lookup differs from the 2D one for 16-bit samples and for DXT, so both the
    // description and the fill must use this result.
    const D3D9TextureFormat format = GetD3D9VolumeFormat(upload.format);
    const auto texture = Provide(upload.texture, Describe(D3D9::ResourceType::VolumeTexture, upload.width,
                                                          upload.height, upload.depth, levels, format));
    if (!texture) {
        return PrintToConsole("d3d: failed to create 3D texture id=%i w=%i h=%i d=%i mips=%i d3dfmt=%i [%s]\n", id,
                              upload.width, upload.height, upload.depth, levels, ToUnderlying(format.format),
                              D3D9ErrorName(texture.result).c_str());
    }
    // Runs on through all slices of all levels without being reset, since the source is packed.
    // For 8x8x4 it passes four slices of 8x8, then two of 4x4, then one of 2x2.
    const uint8_t* pixels = upload.pixels.data();
    for (int32_t level = 0; level < levels; ++level) {
        auto locked = texture.value->Lock(0, level, std::nullopt);
        if (!locked)
            return PrintToConsole("d3d: failed to lock level %i of 3D texture %i [%s]\n", level, id,
                                  D3D9ErrorName(locked.result).c_str());

        const int32_t width = CalculateMipMapSide(upload.width, level);
        const int32_t height = CalculateMipMapSide(upload.height, level);
        for (int32_t slice = 0; slice < CalculateMipMapSide(upload.depth, level); ++slice) {
            FillD3D9Level(locked.value, width, height, format, {pixels, width, height, upload.format});
            pixels += CalculateImageSize(width, height, upload.format);
            // Slices in locked memory are `slicePitch` apart, which may be more than the packed
            // size by which the source moves on. The locked copy is changed for this, and so it is
            // not const.
            locked.value.bits += locked.value.slicePitch;
        }
        texture.value->Unlock();
    }
}

} // namespace Vorna

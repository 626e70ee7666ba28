#include "Runtime/GfxDevice/d3d/TextureFormatsD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/DXTDecompression.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageSize.h"

#include <cstring>

namespace Vorna {
namespace {

using D3D9::Format;

constexpr D3D9TextureFormat kOpaque{Format::X8R8G8B8, TextureFormat::ARGB32, kBitmapARGB8888};
constexpr D3D9TextureFormat kTranslucent{Format::A8R8G8B8, TextureFormat::ARGB32, kBitmapARGB8888};
// Luminance lies in the low byte and alpha in the high one, hence the masks 0xFF and 0xFF00.
// ARGB4444 only lends its size here, two bytes for each pixel.
constexpr D3D9TextureFormat kLuminanceAlpha{Format::A8L8, TextureFormat::ARGB4444,
                                            BitmapFormat::InitLuminanceAlpha(16, 0xFF, 0xFF00)};

/// By `TextureFormat`.
constexpr D3D9TextureFormat kEquivalents[GraphicsCaps::kPlainTextureFormatCount] = {
    {},
    {Format::A8, TextureFormat::Alpha8, GetBitmapFormatForTextureFormat(TextureFormat::Alpha8)},
    {Format::A4R4G4B4, TextureFormat::ARGB4444, kBitmapARGB4444},
    kOpaque,
    kTranslucent,
    kTranslucent,
    {},
    {Format::R5G6B5, TextureFormat::RGB565, kBitmapRGB565},
    kOpaque,
    {Format::L16, TextureFormat::Alpha16},
    {Format::DXT1, TextureFormat::DXT1},
    {Format::DXT3, TextureFormat::DXT3},
    {Format::DXT5, TextureFormat::DXT5},
};

BitmapFormat GetSourceLayout(TextureFormat format)
{
    switch (format) {
    case TextureFormat::BGR24: return kBitmapRGB888;
    // The high byte of each sample, as luminance and as alpha.
    case TextureFormat::Alpha16: return BitmapFormat::InitLuminanceAlpha(16, 0xFF00, 0xFF00);
    default: return GetBitmapFormatForTextureFormat(format);
    }
}

// The locked rows may be wider apart than the packed source rows, so each is copied by itself. For
// DXT a row is a row of blocks four pixels high: a level 16 pixels high has 4 rows to copy.
void CopyRows(const D3D9::LockedImage& level, const TextureSlice& source)
{
    const bool isBlocks = IsDXTTextureFormat(source.format);
    const size_t rowBytes = CalculateImageSize(source.width, 1, source.format);
    for (int32_t row = 0; row < (isBlocks ? CountDXTBlocks(source.height) : source.height); ++row)
        std::memcpy(level.bits + row * level.rowPitch, source.pixels + row * rowBytes, rowBytes);
}

} // namespace

D3D9::Format GetD3D9Equivalent(TextureFormat format)
{
    const auto index = static_cast<size_t>(format);
    return index < std::size(kEquivalents) ? kEquivalents[index].format : Format::Unknown;
}

D3D9TextureFormat GetD3D9FallbackFormat()
{
    // The index is not checked, so the fallback format must be one of those in the table.
    return kEquivalents[ToUnderlying(GetGraphicsCaps().fallbackTextureFormat)];
}

D3D9TextureFormat GetD3D9TextureFormat(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (format == TextureFormat::Alpha8 && !caps.hasA8Texture && caps.hasA8L8Texture)
        return kLuminanceAlpha;

    const auto index = static_cast<size_t>(format);
    // The range is tested first, because the same index then reads the caps array. DXT formats
    // need the general S3TC cap as well as their own.
    const bool isUsable = index < std::size(kEquivalents) && caps.supportsTextureFormat[index] &&
                          (caps.hasS3TC || !IsDXTTextureFormat(format));
    return isUsable ? kEquivalents[index] : GetD3D9FallbackFormat();
}

D3D9TextureFormat GetD3D9VolumeFormat(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Lights read their falloff from the alpha of such a volume, which no luminance format has.
    if (format == TextureFormat::Alpha16)
        return caps.hasA8L8Texture ? kLuminanceAlpha : kTranslucent;
    return IsDXTTextureFormat(format) ? GetD3D9FallbackFormat() : GetD3D9TextureFormat(format);
}

void FillD3D9Level(const D3D9::LockedImage& level, int32_t width, int32_t height, const D3D9TextureFormat& format,
                   const TextureSlice& source)
{
    const bool hasSameSize = width == source.width && height == source.height;
    // The blitter cannot write such a format (DXT or L16), so the source bytes must already be in
    // it and have the level's size. With another size nothing is written.
    if (!format.layout.IsPackedInteger()) {
        if (hasSameSize)
            CopyRows(level, source);
    } else if (IsDXTTextureFormat(source.format)) {
        const Image plain(source.width, source.height, TextureFormat::RGBA32);
        if (!plain.HasData())
            return;
        DecompressDXTImage(source.format, source.width, source.height, source.pixels, source.width, source.height,
                           plain.GetImageData());
        // This goes only one call deeper: the decompressed image is RGBA32, so the call takes the
        // blitter's branch, which also does the scaling.
        FillD3D9Level(level, width, height, format,
                      {plain.GetImageData(), source.width, source.height, plain.GetFormat()});
    } else {
        const Bitmap from =
            Bitmap::ForReading(source.width, source.height, GetRowBytesFromWidthAndFormat(source.width, source.format),
                               GetSourceLayout(source.format), source.pixels);
        // The level's own pitch is the row length of the target, while the source rows are packed.
        // Equal sizes skip the filter, so pixels are converted but not blended.
        Bitmap(width, height, static_cast<int32_t>(level.rowPitch), format.layout, level.bits)
            .Blit(from, hasSameSize ? BlitMode::NoScale : BlitMode::Bilinear);
    }
}

} // namespace Vorna

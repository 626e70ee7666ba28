/*
 * Answers questions about a texture format from one table of traits. Most functions go through
 * GetTraits, which hands back kNoFormat for a value the table lacks, so an unknown number from a
 * file gives zero bytes, no alpha and a block edge of 1. The DXT and alpha-only tests compare the
 * enum value directly instead.
 */
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>

namespace Vorna {
namespace {

// For compressed formats bytesPerPixel is 0, and a blockEdge above 1 is what marks them as
// compressed.
struct FormatTraits {
    TextureFormat format;
    int32_t bytesPerPixel;
    bool hasAlpha;
    int32_t blockEdge;
};

constexpr FormatTraits kNoFormat = {TextureFormat::None, 0, false, 1};
constexpr FormatTraits kFormats[] = {
    {TextureFormat::Alpha8, 1, true, 1},
    {TextureFormat::ARGB4444, 2, true, 1},
    {TextureFormat::RGB24, 3, false, 1},
    {TextureFormat::RGBA32, 4, true, 1},
    {TextureFormat::ARGB32, 4, true, 1},
    {TextureFormat::ARGBFloat, 16, true, 1},
    {TextureFormat::RGB565, 2, false, 1},
    {TextureFormat::BGR24, 3, false, 1},
    {TextureFormat::Alpha16, 2, true, 1},
    {TextureFormat::DXT1, 0, false, 4},
    {TextureFormat::DXT3, 0, true, 4},
    {TextureFormat::DXT5, 0, true, 4},
    {TextureFormat::CompressedRGB2Bit, 0, false, 16},
    {TextureFormat::CompressedRGBA2Bit, 0, true, 16},
    {TextureFormat::CompressedRGB4Bit, 0, false, 8},
    {TextureFormat::CompressedRGBA4Bit, 0, true, 8},
};

const FormatTraits& GetTraits(TextureFormat format)
{
    // Searches instead of indexing, because the enum's numbers jump from 12 to 30 and any other
    // value may be passed in.
    const FormatTraits* found = std::ranges::find(kFormats, format, &FormatTraits::format);
    return found != std::end(kFormats) ? *found : kNoFormat;
}

} // namespace

bool IsValidTextureFormat(TextureFormat format)
{
    return GetTraits(format).format != TextureFormat::None;
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return GetTraits(format).blockEdge > 1;
}

bool IsDXTTextureFormat(TextureFormat format)
{
    // Relies on the DXT values being consecutive, 10 to 12; a format numbered between them would
    // count as DXT too.
    return format >= TextureFormat::DXT1 && format <= TextureFormat::DXT5;
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    return GetTraits(format).hasAlpha;
}

bool IsAlphaOnlyTextureFormat(TextureFormat format)
{
    return format == TextureFormat::Alpha8;
}

int32_t GetBytesPerPixel(TextureFormat format)
{
    return GetTraits(format).bytesPerPixel;
}

int32_t GetRowBytesFromWidthAndFormat(int32_t width, TextureFormat format)
{
    // Rows are unpadded: 5 pixels of RGB24 give 15 bytes. Compressed formats give 0.
    return width * GetBytesPerPixel(format);
}

int32_t GetTextureFormatBlockSize(TextureFormat format)
{
    return GetTraits(format).blockEdge;
}

int32_t GetImageSlackBytes(TextureFormat format)
{
    return GetBytesPerPixel(format);
}

} // namespace Vorna

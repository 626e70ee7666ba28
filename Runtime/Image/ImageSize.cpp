/*
 * Computes how many bytes images and mip chains take. Everything rests on the size of a single
 * slice: offsets add up the slices of the levels before, and a whole chain is the offset just past
 * its last level.
 */
#include "Runtime/Image/ImageSize.h"

#include <bit>

namespace Vorna {
namespace {

// Widens only after taking the maximum, so a negative side becomes 0 instead of a huge unsigned
// number.
size_t AtLeast(int32_t minimum, int32_t side)
{
    return std::max(side, minimum);
}

size_t BitsToBytes(size_t bits)
{
    return (bits + 7) / 8;
}

size_t CalculateSliceSize(int32_t width, int32_t height, TextureFormat format)
{
    switch (format) {
    case TextureFormat::DXT1:
    case TextureFormat::DXT3:
    case TextureFormat::DXT5: return GetDXTRowBytes(std::max(width, 0), format) * AtLeast(0, CountDXTBlocks(height));
    case TextureFormat::CompressedRGB2Bit:
    // Small levels still take a minimum area: 16 x 8 pixels at 2 bits, or 8 x 8 at 4 bits, are
    // both 32 bytes, even for a 1 x 1 level.
    case TextureFormat::CompressedRGBA2Bit: return BitsToBytes(AtLeast(16, width) * AtLeast(8, height) * 2);
    case TextureFormat::CompressedRGB4Bit:
    case TextureFormat::CompressedRGBA4Bit: return BitsToBytes(AtLeast(8, width) * AtLeast(8, height) * 4);
    default: return AtLeast(0, width) * AtLeast(0, height) * GetBytesPerPixel(format);
    }
}

} // namespace

size_t CalculateImageSize(int32_t width, int32_t height, TextureFormat format, int32_t depth)
{
    return CalculateSliceSize(width, height, format) * AtLeast(0, depth);
}

int32_t CalculateMipMapCount(int32_t width, int32_t height, int32_t depth)
{
    // The larger side decides: 8 x 2 gives 4 levels, with widths 8, 4, 2 and 1. Without a positive
    // side the count is 0.
    return std::bit_width(static_cast<uint32_t>(std::max({width, height, depth, 0})));
}

size_t CalculateMipMapOffset(int32_t width, int32_t height, TextureFormat format, int32_t level)
{
    size_t offset = 0;
    for (int32_t i = 0; i < level; ++i)
        offset += CalculateSliceSize(CalculateMipMapSide(width, i), CalculateMipMapSide(height, i), format);
    return offset;
}

size_t CalculateImageMipMapSize(int32_t width, int32_t height, TextureFormat format)
{
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount(width, height));
}

} // namespace Vorna

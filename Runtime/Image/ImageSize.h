#pragma once

#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Byte sizes of images and mip chains. They are exact for sides of up to 2^24 pixels; a negative side counts as 0.

namespace Vorna {

inline constexpr int32_t kDXTBlockEdge = 4;

constexpr int32_t CountDXTBlocks(int32_t pixels)
{
    return pixels / kDXTBlockEdge + (pixels % kDXTBlockEdge > 0);
}

constexpr size_t GetDXTBlockBytes(TextureFormat format)
{
    return format == TextureFormat::DXT1 ? 8 : 16;
}

/// From one row of blocks to the next.
constexpr size_t GetDXTRowBytes(int32_t width, TextureFormat format)
{
    return CountDXTBlocks(width) * GetDXTBlockBytes(format);
}

/// Where the block that holds pixel (x, y) starts.
constexpr size_t GetDXTBlockOffset(int32_t x, int32_t y, int32_t width, TextureFormat format)
{
    return y / kDXTBlockEdge * GetDXTRowBytes(width, format) + x / kDXTBlockEdge * GetDXTBlockBytes(format);
}

/// The width or height of a mip level, given that of level 0.
constexpr int32_t CalculateMipMapSide(int32_t side, int32_t level)
{
    return std::max(side >> level, 1);
}

/// The bytes of `depth` slices of one level.
size_t CalculateImageSize(int32_t width, int32_t height, TextureFormat format, int32_t depth = 1);

/// The number of levels down to a single pixel.
int32_t CalculateMipMapCount(int32_t width, int32_t height, int32_t depth = 1);

/// The bytes of all the levels before `level`.
size_t CalculateMipMapOffset(int32_t width, int32_t height, TextureFormat format, int32_t level);

/// The bytes of a whole chain.
size_t CalculateImageMipMapSize(int32_t width, int32_t height, TextureFormat format);

/// What memory budgets reckon a whole chain to take, given the bytes of its top level: a third more.
constexpr int64_t EstimateMipChainBytes(int64_t topLevelBytes)
{
    return topLevelBytes + topLevelBytes / 3;
}

} // namespace Vorna

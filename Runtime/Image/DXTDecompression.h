#pragma once

#include "Runtime/Image/TextureFormat.h"

#include <array>

// S3TC blocks into `RGBA32` pixels. Any thread.

namespace Vorna {

struct ColorRGBA32;

/// The 4 x 4 pixels of a block, row by row.
using DXTBlockPixels = std::array<ColorRGBA32, 16>;

/// `format` is one of the DXT formats.
DXTBlockPixels DecompressDXTBlock(TextureFormat format, const uint8_t* block);

/// Decodes every block of a `width` x `height` image into a destination without gaps between its rows; pixels that
/// fall outside the destination are dropped. Other formats than DXT write nothing.
void DecompressDXTImage(TextureFormat format, int32_t width, int32_t height, const void* blocks,
                        int32_t destinationWidth, int32_t destinationHeight, void* destination);

} // namespace Vorna

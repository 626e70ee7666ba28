#pragma once

#include "Runtime/Image/TextureFormat.h"

#include <cstddef>

// Moving S3TC blocks between images without decoding them. All sizes are in pixels.

namespace Vorna {

/// Copies an image into the first rows and columns of one that is at least as large. With `zeroPadding` the
/// destination's other blocks are zeroed.
void CopyDXTBlocksWithPadding(TextureFormat format, const void* source, int32_t sourceWidth, int32_t sourceHeight,
                              void* destination, int32_t destinationWidth, int32_t destinationHeight, bool zeroPadding);

/// Likewise from DXT1 into opaque DXT5 blocks, without padding. Returns the bytes of a destination row.
size_t ConvertDXT1ToDXT5Blocks(const void* source, int32_t width, int32_t height, void* destination,
                               int32_t destinationWidth);

} // namespace Vorna

#pragma once

#include "Runtime/Image/MipChain.h"

// Getting pictures out of a mip chain, decoding DXT on the way. The functions that can fail do so for a chain without
// pixels, for the compressed formats that have no decoder, and when memory runs out. Any thread.

namespace Vorna {

enum class ExtractMode {
    Scale, ///< Stretches the picture over the destination.
    Pad,   ///< Copies pixel for pixel, and repeats the last column and row over the rest.
};

/// Reads the smallest level that is as large as the destination, comparing sides rounded up to powers of two.
bool ExtractImage(const MipChain& source, const ImageReference& destination, ExtractMode mode);

bool ExtractMipLevel(const MipChain& source, int32_t level, const ImageReference& destination, ExtractMode mode);

/// `destination` holds the level as `RGBA32`; for DXT each of its sides is at least 4 pixels.
bool ExtractMipLevelRGBA32(const MipChain& source, int32_t level, void* destination);

/// Stretches the picture over every level of an uncompressed copy.
void FillScaledCopy(const MipChain& source, const MipChain& copy);

/// Puts each level, unscaled, into the same level of a copy of the same format that is at least as large. DXT is
/// surrounded by zero blocks, other formats by their own border.
void FillPaddedCopy(const MipChain& source, const MipChain& copy);

} // namespace Vorna

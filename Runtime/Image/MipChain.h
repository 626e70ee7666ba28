#pragma once

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/ImageSize.h"

#include <span>

namespace Vorna {

/// A view of one image of a texture, in any format: level 0 and, with mip maps, every smaller level right behind it.
struct MipChain {
    TextureFormat format = TextureFormat::None;
    int32_t width = 0;
    int32_t height = 0;
    bool hasMipMaps = false;
    uint8_t* data = nullptr;

    bool HasPixels() const { return data && width > 0 && height > 0; }
    int32_t CountLevels() const { return hasMipMaps ? CalculateMipMapCount(width, height) : 1; }
    size_t CalculateSize() const;

    int32_t GetLevelWidth(int32_t level) const { return CalculateMipMapSide(width, level); }
    int32_t GetLevelHeight(int32_t level) const { return CalculateMipMapSide(height, level); }
    uint8_t* GetLevelData(int32_t level) const { return data + CalculateMipMapOffset(width, height, format, level); }

    /// The view has no data when the chain has no pixels or is compressed.
    ImageReference GetLevel(int32_t level) const;
};

/// Makes every level from the one before it, starting from level 0. Does nothing for compressed formats.
void CreateMipMapChain(const MipChain& chain);

/// Turns pixels read from a big-endian file into this machine's. Of the formats with wide words, `Alpha16` is stored
/// the same way in every file.
void SwapPixelBytes(std::span<uint8_t> pixels, TextureFormat format);

} // namespace Vorna

/*
 * Gives access to the levels of a mip chain as image views, fills the smaller levels by repeated
 * bilinear reduction, and swaps the byte order of pixels with wide channels.
 */
#include "Runtime/Image/MipChain.h"

#include "Runtime/Utilities/Endian.h"

namespace Vorna {

size_t MipChain::CalculateSize() const
{
    return hasMipMaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
}

ImageReference MipChain::GetLevel(int32_t level) const
{
    // The address is computed only when there are pixels, so no offset is added to a null pointer.
    return {GetLevelWidth(level), GetLevelHeight(level), format, HasPixels() ? GetLevelData(level) : nullptr};
}

void CreateMipMapChain(const MipChain& chain)
{
    // The order matters, since each level is read right after it was made.
    for (int32_t level = 1; level < chain.CountLevels(); ++level)
        chain.GetLevel(level).BlitImage(chain.GetLevel(level - 1), BlitMode::Bilinear);
}

void SwapPixelBytes(std::span<uint8_t> pixels, TextureFormat format)
{
    if (format == TextureFormat::ARGB4444 || format == TextureFormat::RGB565)
        SwapEndianArray(pixels.data(), sizeof(uint16_t), pixels.size() / sizeof(uint16_t));
    else if (format == TextureFormat::ARGBFloat)
        SwapEndianArray(pixels.data(), sizeof(float), pixels.size() / sizeof(float));
}

} // namespace Vorna

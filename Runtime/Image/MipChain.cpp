#include "Runtime/Image/MipChain.h"

namespace Vorna {
namespace {

template <size_t WordBytes> void ReverseWords(std::span<uint8_t> bytes)
{
    for (; bytes.size() >= WordBytes; bytes = bytes.subspan(WordBytes))
        std::ranges::reverse(bytes.first<WordBytes>());
}

} // namespace

size_t MipChain::CalculateSize() const
{
    return hasMipMaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
}

ImageReference MipChain::GetLevel(int32_t level) const
{
    return {GetLevelWidth(level), GetLevelHeight(level), format, HasPixels() ? GetLevelData(level) : nullptr};
}

void CreateMipMapChain(const MipChain& chain)
{
    for (int32_t level = 1; level < chain.CountLevels(); ++level)
        chain.GetLevel(level).BlitImage(chain.GetLevel(level - 1), BlitMode::Bilinear);
}

void SwapPixelBytes(std::span<uint8_t> pixels, TextureFormat format)
{
    if (format == TextureFormat::ARGB4444 || format == TextureFormat::RGB565)
        ReverseWords<sizeof(uint16_t)>(pixels);
    else if (format == TextureFormat::ARGBFloat)
        ReverseWords<sizeof(float)>(pixels);
}

} // namespace Vorna

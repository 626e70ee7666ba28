#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vorna {

/// Small files written by ImageMagick. The PNGs are 3 x 2, and their pixels are listed here from the top left. The
/// JPEGs are 8 x 16, in an upper and a lower half.
enum class SampleImage {
    RgbPNG,            ///< Red, green, blue; (10, 20, 30), (128, 128, 128), (200, 100, 50).
    InterlacedRgbaPNG, ///< The same with alphas 255, 128, 0; 255, 255, 64.
    PalettePNG,        ///< The same again, as 4-bit indices with a transparency chunk.
    Grey16PNG,         ///< 0, 0x12FF, 0x8001; 0xABCD, 0xFE80, 0xFFFF.
    Grey2PNG,          ///< 0, 1, 2; 3, 2, 0.
    GammaPNG,          ///< Greys 0, 85, 170; 255, 170, 0, with a gamma of 0.45455.
    ColorJPEG,         ///< (200, 40, 40) above (40, 40, 200).
    ProgressiveJPEG,   ///< The same.
    GreyJPEG,          ///< 200 above 40.
    CmykJPEG,
};
inline constexpr size_t kSampleImageCount = static_cast<size_t>(SampleImage::CmykJPEG) + 1;

std::vector<uint8_t> GetSampleImageFile(SampleImage sample);

} // namespace Vorna

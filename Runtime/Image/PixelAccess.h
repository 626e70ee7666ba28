#pragma once

#include "Runtime/Image/MipChain.h"
#include "Runtime/Math/Color.h"

// Pixels as float colours. The caller checks, and reports, that the image has pixels in a format that is readable or
// writable, and that a rectangle lies inside its level. `Alpha8` reads as white and `RGB24` as opaque.

namespace Vorna {

/// What a coordinate outside the image stands for.
enum class PixelWrap { Repeat, Clamp };

struct PixelRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

/// `ARGB32`, `RGB24` and `Alpha8`.
bool IsPixelWritableFormat(TextureFormat format);
/// The writable formats and DXT.
bool IsPixelReadableFormat(TextureFormat format);

/// From level 0.
ColorRGBA ReadPixel(const MipChain& image, int32_t x, int32_t y, PixelWrap wrap);

/// Blends the four pixels of level 0 from (u * width, v * height) upwards.
ColorRGBA ReadPixelBilinear(const MipChain& image, float u, float v, PixelWrap wrap);

/// Fills `colors` row by row. Of DXT data only the blocks under the rectangle are decoded.
void ReadPixelRect(const MipChain& image, int32_t level, const PixelRect& rect, std::span<ColorRGBA> colors);

/// Halves round away from zero.
void WritePixel(const ImageReference& image, int32_t x, int32_t y, PixelWrap wrap, const ColorRGBA& color);

/// Takes `colors` row by row. Halves round to even.
void WritePixelRect(const ImageReference& image, const PixelRect& rect, std::span<const ColorRGBA> colors);

} // namespace Vorna

/*
 * Paints mip chains from a colour rule and reads them back as RGBA32, so that tests can compare
 * pixels whatever the format. Painting goes pixel by pixel into an uncompressed chain, which is
 * then compressed as a whole if the shape asks for DXT; reading decodes a whole level and picks
 * from it.
 */
#pragma once

#include "Runtime/Image/DXTCompression.h"
#include "Runtime/Image/ImageExtraction.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/Images/OwnedMipChain.h"

#include <ostream>

namespace Vorna {

inline constexpr ColorRGBA32 kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255), kClear;

// The unary plus turns each byte into an int, which prints as a number and not as a character.
inline void PrintTo(const ColorRGBA32& color, std::ostream* out)
{
    *out << '(' << +color.r << ", " << +color.g << ", " << +color.b << ", " << +color.a << ')';
}

/// A chain whose pixels are `colorAt(x, y, level)`. For DXT, keep each block to one colour that 16 bits can hold.
OwnedMipChain Paint(const MipChain& shape, auto colorAt)
{
    const bool compressed = IsDXTTextureFormat(shape.format);
    // Keeps the size and mip setting of the shape, so that its levels match those of the
    // compressed chain.
    OwnedMipChain plain(
        {compressed ? TextureFormat::RGBA32 : shape.format, shape.width, shape.height, shape.hasMipMaps});
    for (int32_t level = 0; level < plain.CountLevels(); ++level) {
        const ImageReference image = plain.GetLevel(level);
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            // Clearing a 1 x 1 clip leaves the encoding of the colour to ClearImage, whatever the
            // format.
            for (int32_t x = 0; x < image.GetWidth(); ++x)
                image.ClipImage(x, y, 1, 1).ClearImage(colorAt(x, y, level));
        }
    }
    if (!compressed)
        return plain;
    OwnedMipChain blocks(shape);
    CompressMipChain(plain, blocks, DXTQuality::Normal);
    return blocks;
}

inline OwnedMipChain PaintSolid(const MipChain& shape, ColorRGBA32 color)
{
    return Paint(shape, [=](int32_t, int32_t, int32_t) { return color; });
}

/// Row by row, from row 0.
inline std::vector<ColorRGBA32> GetColors(const MipChain& image, int32_t level = 0)
{
    const int32_t width = image.GetLevelWidth(level);
    const int32_t height = image.GetLevelHeight(level);
    std::vector<ColorRGBA32> colors(width * height);
    // The target has the size of the level, so Pad neither scales nor adds pixels.
    ExtractMipLevel(image, level, {width, height, TextureFormat::RGBA32, colors.data()}, ExtractMode::Pad);
    return colors;
}

// Decodes the whole level on each call. x is not checked: one past the width reads the next row.
inline ColorRGBA32 GetColor(const MipChain& image, int32_t x, int32_t y, int32_t level = 0)
{
    return GetColors(image, level)[y * image.GetLevelWidth(level) + x];
}

} // namespace Vorna

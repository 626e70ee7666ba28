#pragma once

#include "Runtime/Image/TextureFormat.h"

namespace Vorna {

/// Where the channels lie in a pixel. The masks apply to the pixel read as one little-endian integer.
struct BitmapFormat {
    enum class Kind : uint8_t {
        None,
        Color,
        Luminance, ///< The luminance mask takes the place of blue.
        Float,     ///< Can only be copied and flipped.
    };

    Kind kind = Kind::None;
    int32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;

    static constexpr BitmapFormat InitRGBA(int32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    {
        return {Kind::Color, bits, red, green, blue, alpha};
    }

    static constexpr BitmapFormat InitLuminanceAlpha(int32_t bits, uint32_t luminance, uint32_t alpha)
    {
        return {Kind::Luminance, bits, 0, 0, luminance, alpha};
    }

    constexpr int32_t GetBytesPerPixel() const { return bitsPerPixel / 8; }
    constexpr bool IsLuminance() const { return kind == Kind::Luminance; }

    /// Only such layouts can be converted, resampled and filled.
    constexpr bool IsPackedInteger() const
    {
        return (kind == Kind::Color || kind == Kind::Luminance) && GetBytesPerPixel() >= 1 && GetBytesPerPixel() <= 4;
    }

    constexpr bool operator==(const BitmapFormat&) const = default;
};

// The standard layouts, named from the top bit down.
inline constexpr BitmapFormat kBitmapL8 = BitmapFormat::InitLuminanceAlpha(8, 0xFF, 0);
inline constexpr BitmapFormat kBitmapRGB332 = BitmapFormat::InitRGBA(8, 0xE0, 0x1C, 0x03, 0);
inline constexpr BitmapFormat kBitmapRGB565 = BitmapFormat::InitRGBA(16, 0xF800, 0x07E0, 0x001F, 0);
inline constexpr BitmapFormat kBitmapRGB888 = BitmapFormat::InitRGBA(24, 0xFF0000, 0xFF00, 0xFF, 0);
inline constexpr BitmapFormat kBitmapARGB1555 = BitmapFormat::InitRGBA(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
inline constexpr BitmapFormat kBitmapARGB4444 = BitmapFormat::InitRGBA(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
inline constexpr BitmapFormat kBitmapARGB8888 = BitmapFormat::InitRGBA(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);

/// An empty layout for `Alpha16` and the compressed formats.
constexpr BitmapFormat GetBitmapFormatForTextureFormat(TextureFormat format)
{
    switch (format) {
    case TextureFormat::Alpha8: return BitmapFormat::InitLuminanceAlpha(8, 0, 0xFF);
    case TextureFormat::ARGB4444: return kBitmapARGB4444;
    case TextureFormat::BGR24: // Only the device reads these bytes the other way round.
    case TextureFormat::RGB24: return BitmapFormat::InitRGBA(24, 0xFF, 0xFF00, 0xFF0000, 0);
    case TextureFormat::RGBA32: return BitmapFormat::InitRGBA(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    case TextureFormat::ARGB32: return BitmapFormat::InitRGBA(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
    case TextureFormat::ARGBFloat: return {BitmapFormat::Kind::Float, 128, 2, 4, 8, 1};
    case TextureFormat::RGB565: return kBitmapRGB565;
    default: return {};
    }
}

} // namespace Vorna

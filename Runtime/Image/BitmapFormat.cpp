/*
 * Maps texture formats to channel masks for a pixel read as a little-endian integer, so the first
 * byte in memory is the lowest: `ARGB32` has alpha at 0xFF and blue at 0xFF000000.
 */
#include "Runtime/Image/BitmapFormat.h"

namespace Vorna {

BitmapFormat GetBitmapFormatForTextureFormat(TextureFormat format)
{
    switch (format) {
    case TextureFormat::Alpha8: return BitmapFormat::InitLuminanceAlpha(8, 0, 0xFF);
    case TextureFormat::ARGB4444: return kBitmapARGB4444;
    case TextureFormat::BGR24: // Only the device reads these bytes the other way round.
    case TextureFormat::RGB24: return BitmapFormat::InitRGBA(24, 0xFF, 0xFF00, 0xFF0000, 0);
    case TextureFormat::RGBA32: return BitmapFormat::InitRGBA(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    case TextureFormat::ARGB32: return BitmapFormat::InitRGBA(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
    // The `Float` kind fails `IsPackedInteger`, so the blitter never applies these masks to
    // pixels.
    case TextureFormat::ARGBFloat: return {BitmapFormat::Kind::Float, 128, 2, 4, 8, 1};
    case TextureFormat::RGB565: return kBitmapRGB565;
    default: return {};
    }
}

} // namespace Vorna

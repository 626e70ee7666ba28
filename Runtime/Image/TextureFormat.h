#pragma once

#include <cstdint>

namespace Vorna {

/// How pixels are stored. The numbers are in files and scripts, so any other value may turn up; the functions below
/// treat it like `None`. Names give the byte order in memory, except that 16-bit words are named from the top bit down.
enum class TextureFormat : int32_t {
    None = 0,
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    ARGBFloat = 6,
    RGB565 = 7,
    BGR24 = 8,
    Alpha16 = 9,
    DXT1 = 10,
    DXT3 = 11,
    DXT5 = 12,
    // Loaded, sized and uploaded, but never decoded.
    CompressedRGB2Bit = 30,
    CompressedRGBA2Bit = 31,
    CompressedRGB4Bit = 32,
    CompressedRGBA4Bit = 33,
};

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool IsDXTTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsAlphaOnlyTextureFormat(TextureFormat format);

/// 0 for compressed formats.
int32_t GetBytesPerPixel(TextureFormat format);
int32_t GetRowBytesFromWidthAndFormat(int32_t width, TextureFormat format);

/// The edge of a compression block in pixels, which is the smallest mip level worth making; 1 when uncompressed.
int32_t GetTextureFormatBlockSize(TextureFormat format);

/// Image buffers are this much larger than their pixels, so that a converter may touch one pixel past the last.
int32_t GetImageSlackBytes(TextureFormat format);

} // namespace Vorna

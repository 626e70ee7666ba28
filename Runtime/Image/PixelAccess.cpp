/*
 * Reads and writes single pixels and rectangles as floating-point colours. Reading goes through
 * `ReadPixelRect`, which picks a path for plain or DXT data; single and bilinear reads first bring
 * their coordinates into the image and then use it too. Writing handles the plain formats only and
 * works on an image view. The rectangle functions check no bounds: the rectangle must lie inside
 * the level, and the span must hold width times height colours, row by row from the lowest.
 */
#include "Runtime/Image/PixelAccess.h"

#include "Runtime/Image/DXTDecompression.h"

namespace Vorna {
namespace {

// Maps any coordinate to 0..size - 1; `size` must be at least 1. For size 4, clamping turns -1
// into 0 and 4 into 3. Repeating turns -1 into 3: the remainder is -1, and adding 4 before the
// second remainder makes it positive.
int32_t WrapCoordinate(int64_t coordinate, int32_t size, PixelWrap wrap)
{
    return static_cast<int32_t>(wrap == PixelWrap::Clamp ? std::clamp<int64_t>(coordinate, 0, size - 1)
                                                         : (coordinate % size + size) % size);
}

ColorRGBA32 LoadColor(const uint8_t* pixel, TextureFormat format)
{
    switch (format) {
    case TextureFormat::ARGB32: return {pixel[1], pixel[2], pixel[3], pixel[0]};
    case TextureFormat::RGB24: return {pixel[0], pixel[1], pixel[2]};
    // Treats the one byte as alpha and reports white as the colour.
    default: return {255, 255, 255, pixel[0]};
    }
}

void StoreColor(uint8_t* pixel, TextureFormat format, ColorRGBA32 color)
{
    switch (format) {
    // Writes alpha and steps past it, so that the three colour bytes can be stored by the code for
    // `RGB24`.
    case TextureFormat::ARGB32: *pixel++ = color.a; [[fallthrough]];
    case TextureFormat::RGB24:
        pixel[0] = color.r;
        pixel[1] = color.g;
        pixel[2] = color.b;
        break;
    default: pixel[0] = color.a;
    }
}

void ReadPlainRect(const ImageReference& image, const PixelRect& rect, std::span<ColorRGBA> colors)
{
    const int32_t pixelBytes = GetBytesPerPixel(image.GetFormat());
    size_t next = 0;
    for (int32_t row = 0; row < rect.height; ++row) {
        const uint8_t* pixel = image.GetPixelAddress(rect.x, rect.y + row);
        for (int32_t column = 0; column < rect.width; ++column, pixel += pixelBytes)
            colors[next++] = ColorRGBA(LoadColor(pixel, image.GetFormat()));
    }
}

// Visits each block that touches the rectangle and decompresses it once, however many of its
// pixels are wanted. The colours therefore arrive block by block, and each is placed by its
// position in the rectangle.
void ReadDXTRect(const MipChain& image, int32_t level, const PixelRect& rect, std::span<ColorRGBA> colors)
{
    const uint8_t* blocks = image.GetLevelData(level);
    const int32_t xEnd = rect.x + rect.width;
    const int32_t yEnd = rect.y + rect.height;
    for (int32_t blockY = rect.y - rect.y % kDXTBlockEdge; blockY < yEnd; blockY += kDXTBlockEdge) {
        // Rounds down to the start of a block. With rect.x = 3 and width 3, xEnd is 6 and the
        // blocks at 0 and 4 are visited: the first supplies column 3, the second columns 4 and 5.
        for (int32_t blockX = rect.x - rect.x % kDXTBlockEdge; blockX < xEnd; blockX += kDXTBlockEdge) {
            const size_t offset = GetDXTBlockOffset(blockX, blockY, image.GetLevelWidth(level), image.format);
            const DXTBlockPixels pixels = DecompressDXTBlock(image.format, blocks + offset);
            // The maximum and minimum keep only the rows shared by block and rectangle; the next
            // loop does the same for columns.
            for (int32_t y = std::max(blockY, rect.y); y < std::min(blockY + kDXTBlockEdge, yEnd); ++y) {
                const std::span row = colors.subspan(static_cast<size_t>(y - rect.y) * rect.width);
                for (int32_t x = std::max(blockX, rect.x); x < std::min(blockX + kDXTBlockEdge, xEnd); ++x)
                    row[x - rect.x] = ColorRGBA(pixels[(y - blockY) * kDXTBlockEdge + x - blockX]);
            }
        }
    }
}

// Takes 64-bit coordinates so that callers can add 1 to the largest int32_t. Reads level 0.
ColorRGBA ReadWrappedPixel(const MipChain& image, int64_t x, int64_t y, PixelWrap wrap)
{
    ColorRGBA color;
    const PixelRect pixel = {WrapCoordinate(x, image.width, wrap), WrapCoordinate(y, image.height, wrap), 1, 1};
    ReadPixelRect(image, 0, pixel, {&color, 1});
    return color;
}

} // namespace

bool IsPixelWritableFormat(TextureFormat format)
{
    return format == TextureFormat::ARGB32 || format == TextureFormat::RGB24 || format == TextureFormat::Alpha8;
}

bool IsPixelReadableFormat(TextureFormat format)
{
    return IsPixelWritableFormat(format) || IsDXTTextureFormat(format);
}

ColorRGBA ReadPixel(const MipChain& image, int32_t x, int32_t y, PixelWrap wrap)
{
    return ReadWrappedPixel(image, x, y, wrap);
}

// Blends the four pixels around a point of level 0. Whole coordinates hit a pixel exactly, with no
// half-pixel shift: for width 4, u = 0.5 gives column 2 alone, and u = 0.625 gives 2.5, halfway
// between columns 2 and 3.
ColorRGBA ReadPixelBilinear(const MipChain& image, float u, float v, PixelWrap wrap)
{
    const float exactX = static_cast<float>(image.width) * u;
    const float exactY = static_cast<float>(image.height) * v;
    const int32_t x = FloorfToInt(exactX);
    const int32_t y = FloorfToInt(exactY);

    ColorRGBA samples[4];
    // Inside the image one 2 x 2 read is enough, which for DXT can save decompressing the same
    // block four times. On the last column or row, or outside, each neighbour has to be wrapped by
    // itself.
    if (x >= 0 && y >= 0 && x < image.width - 1 && y < image.height - 1) {
        ReadPixelRect(image, 0, {x, y, 2, 2}, samples);
    } else {
        // Fills the samples in the order of the rectangle read: (x, y), (x + 1, y), (x, y + 1), (x
        // + 1, y + 1). The blend below depends on it.
        for (int64_t i = 0; i < 4; ++i)
            samples[i] = ReadWrappedPixel(image, x + i % 2, y + i / 2, wrap);
    }

    const float xFraction = exactX - std::floor(exactX);
    const float yFraction = exactY - std::floor(exactY);
    return Lerp(Lerp(samples[0], samples[1], xFraction), Lerp(samples[2], samples[3], xFraction), yFraction);
}

void ReadPixelRect(const MipChain& image, int32_t level, const PixelRect& rect, std::span<ColorRGBA> colors)
{
    // DXT has to be tested first, since `GetLevel` yields a view without data for compressed
    // formats.
    if (IsDXTTextureFormat(image.format))
        ReadDXTRect(image, level, rect, colors);
    else
        ReadPlainRect(image.GetLevel(level), rect, colors);
}

void WritePixel(const ImageReference& image, int32_t x, int32_t y, PixelWrap wrap, const ColorRGBA& color)
{
    // Clamping comes before scaling, so a channel of 1.5 is stored as 255 instead of wrapping
    // around in the byte.
    const auto toByte = [](float channel) { return static_cast<uint8_t>(RoundProductToInt(Clamp01(channel), 255)); };
    uint8_t* pixel =
        image.GetPixelAddress(WrapCoordinate(x, image.GetWidth(), wrap), WrapCoordinate(y, image.GetHeight(), wrap));
    StoreColor(pixel, image.GetFormat(), {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)});
}

// The counterpart of `ReadPlainRect`, taking the colours in the same order. Unlike `WritePixel`,
// it does not wrap coordinates.
void WritePixelRect(const ImageReference& image, const PixelRect& rect, std::span<const ColorRGBA> colors)
{
    const int32_t pixelBytes = GetBytesPerPixel(image.GetFormat());
    size_t next = 0;
    for (int32_t row = 0; row < rect.height; ++row) {
        uint8_t* pixel = image.GetPixelAddress(rect.x, rect.y + row);
        for (int32_t column = 0; column < rect.width; ++column, pixel += pixelBytes)
            StoreColor(pixel, image.GetFormat(), ColorRGBA32(colors[next++]));
    }
}

} // namespace Vorna

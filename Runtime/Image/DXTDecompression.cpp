/*
 * Decodes S3TC blocks into `RGBA32` pixels. `DecompressDXTImage` walks the blocks that touch the
 * destination, has `DecompressDXTBlock` decode each into 16 pixels and copies out the part that
 * fits. A block's colours are decoded first, and for DXT3 and DXT5 the alpha block then overwrites
 * the alpha they produced.
 */
#include "Runtime/Image/DXTDecompression.h"

#include "Runtime/Image/ImageSize.h"
#include "Runtime/Math/Color.h"

#include <cstring>

namespace Vorna {
namespace {

// Mirrors the eight stored bytes and is filled by a raw copy, so the fields must keep their order
// and sizes. The stored values are little-endian.
struct ColorBlock {
    uint16_t endpoints[2];
    uint32_t indices;
};

template <class Block> Block LoadBlock(const uint8_t* bytes)
{
    Block block;
    // Copying avoids any demand on the alignment of `bytes`.
    std::memcpy(&block, bytes, sizeof(block));
    return block;
}

constexpr uint8_t Mix(int32_t a, int32_t shareOfA, int32_t b, int32_t shareOfB)
{
    return static_cast<uint8_t>((a * shareOfA + b * shareOfB) / (shareOfA + shareOfB));
}

template <int32_t ShareOfA, int32_t ShareOfB> ColorRGBA32 Mix(ColorRGBA32 a, ColorRGBA32 b)
{
    return {Mix(a.r, ShareOfA, b.r, ShareOfB), Mix(a.g, ShareOfA, b.g, ShareOfB), Mix(a.b, ShareOfA, b.b, ShareOfB),
            255};
}

ColorRGBA32 Expand565(uint16_t color)
{
    const auto widen = [](int32_t value, int32_t bits) {
        // Fills the low bits with the value's own top bits, so that full intensity stays full:
        // five bits of 31 give 248 | 7 = 255, and 16 gives 128 | 4 = 132.
        return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
    };
    return {widen(color >> 11, 5), widen(color >> 5 & 0x3F, 6), widen(color & 0x1F, 5), 255};
}

/// The order of the endpoints selects three colours and transparent black, also in the formats with an alpha block.
DXTBlockPixels DecodeColors(const ColorBlock& block)
{
    const ColorRGBA32 first = Expand565(block.endpoints[0]);
    const ColorRGBA32 second = Expand565(block.endpoints[1]);
    // Compares the packed values, not the widened colours. Equal endpoints select three colours.
    const bool fourColors = block.endpoints[0] > block.endpoints[1];
    const ColorRGBA32 palette[] = {first, second, fourColors ? Mix<2, 1>(first, second) : Mix<1, 1>(first, second),
                                   fourColors ? Mix<1, 2>(first, second) : ColorRGBA32{0, 0, 0, 0}};
    DXTBlockPixels pixels;
    // Each pixel has two bits, from the lowest up: pixel 5 uses bits 10 and 11.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = palette[block.indices >> 2 * i & 3];
    return pixels;
}

void DecodeExplicitAlpha(uint64_t block, DXTBlockPixels& pixels)
{
    // Multiplying by 0x11 repeats the four bits, so 0xA becomes 0xAA and 0xF becomes 255.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i].a = (block >> 4 * i & 0xF) * 0x11;
}

void DecodeInterpolatedAlpha(uint64_t block, DXTBlockPixels& pixels)
{
    const auto first = static_cast<uint8_t>(block);
    const auto second = static_cast<uint8_t>(block >> 8);
    uint8_t palette[] = {first, second, 0, 0, 0, 0, 0, 255};
    // With the first endpoint larger, six mixed values replace all the other entries. Otherwise
    // only four are mixed, and entries 6 and 7 keep 0 and 255. Endpoints 255 and 0 give entry 2 as
    // 255 * 6 / 7 = 218; endpoints 0 and 255 give it as 255 / 5 = 51.
    if (first > second) {
        for (int32_t step = 1; step < 7; ++step)
            palette[step + 1] = Mix(first, 7 - step, second, step);
    } else {
        for (int32_t step = 1; step < 5; ++step)
            palette[step + 1] = Mix(first, 5 - step, second, step);
    }

    // Drops the two endpoint bytes and leaves 48 bits, three for each of the 16 pixels.
    const uint64_t indices = block >> 16;
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i].a = palette[indices >> 3 * i & 7];
}

} // namespace

DXTBlockPixels DecompressDXTBlock(TextureFormat format, const uint8_t* block)
{
    // The colour block is the last eight bytes: at offset 0 in DXT1, and after the alpha block in
    // the others.
    DXTBlockPixels pixels = DecodeColors(LoadBlock<ColorBlock>(block + GetDXTBlockBytes(format) - sizeof(ColorBlock)));
    if (format == TextureFormat::DXT3)
        DecodeExplicitAlpha(LoadBlock<uint64_t>(block), pixels);
    else if (format == TextureFormat::DXT5)
        DecodeInterpolatedAlpha(LoadBlock<uint64_t>(block), pixels);
    return pixels;
}

void DecompressDXTImage(TextureFormat format, int32_t width, int32_t height, const void* blocks,
                        int32_t destinationWidth, int32_t destinationHeight, void* destination)
{
    if (!IsDXTTextureFormat(format))
        return;

    const size_t pitch = destinationWidth * sizeof(ColorRGBA32);
    // Whole blocks are decoded, so a destination larger than the image also gets the pixels of the
    // last blocks beyond the image's edge. What lies past those blocks is not written.
    for (int32_t y = 0; y < std::min(height, destinationHeight); y += kDXTBlockEdge) {
        for (int32_t x = 0; x < std::min(width, destinationWidth); x += kDXTBlockEdge) {
            const DXTBlockPixels pixels = DecompressDXTBlock(format, static_cast<const uint8_t*>(blocks) +
                                                                         GetDXTBlockOffset(x, y, width, format));
            uint8_t* corner = static_cast<uint8_t*>(destination) + y * pitch + x * sizeof(ColorRGBA32);
            // Trims the block at the right edge: a destination 6 wide takes 2 pixels, or 8 bytes,
            // at x = 4.
            const size_t rowBytes = std::min(kDXTBlockEdge, destinationWidth - x) * sizeof(ColorRGBA32);
            for (int32_t row = 0; row < std::min(kDXTBlockEdge, destinationHeight - y); ++row)
                std::memcpy(corner + row * pitch, &pixels[row * kDXTBlockEdge], rowBytes);
        }
    }
}

} // namespace Vorna

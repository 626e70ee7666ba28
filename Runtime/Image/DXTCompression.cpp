/*
 * Compresses images into DXT1 or DXT5 by handing blocks of 4 x 4 pixels to stb_dxt.
 * `CompressMipChain` brings each level into `RGBA32` where needed and passes it to
 * `CompressImageDXT`, which gathers the blocks from left to right and top to bottom and writes
 * them one after another.
 */
#include "Runtime/Image/DXTCompression.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/MipChain.h"

#include <cstring>
#include <stb_dxt.h>

namespace Vorna {
namespace {

constexpr size_t kPixelBytes = 4;

// Which source column or row each place of a block takes, by how many of them the image has left.
constexpr size_t kBlockColumns[kDXTBlockEdge][kDXTBlockEdge] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
// No entry reaches past the rows that are left. With three left, the fourth place repeats row 0,
// whereas the fourth column repeats column 1.
constexpr size_t kBlockRows[kDXTBlockEdge][kDXTBlockEdge] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 0}, {0, 1, 2, 3}};

using SourceBlock = std::array<uint8_t, kDXTBlockEdge * kDXTBlockEdge * kPixelBytes>;

SourceBlock GatherBlock(const uint8_t* corner, size_t pitch, int32_t columnsLeft, int32_t rowsLeft)
{
    SourceBlock block;
    uint8_t* to = block.data();
    // At least one row and column must be left, which the caller's loops ensure. An image 10 wide
    // has 2 columns left at x = 8 and takes columns 0, 1, 0, 1.
    for (const size_t row : kBlockRows[std::min(rowsLeft, kDXTBlockEdge) - 1]) {
        for (const size_t column : kBlockColumns[std::min(columnsLeft, kDXTBlockEdge) - 1]) {
            std::memcpy(to, corner + row * pitch + column * kPixelBytes, kPixelBytes);
            to += kPixelBytes;
        }
    }
    return block;
}

} // namespace

void CompressImageDXT(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination, bool dxt5,
                      DXTQuality quality)
{
    const size_t pitch = width * kPixelBytes;
    const int mode = quality == DXTQuality::High ? STB_DXT_HIGHQUAL : STB_DXT_NORMAL;
    for (int32_t y = 0; y < height; y += kDXTBlockEdge) {
        for (int32_t x = 0; x < width; x += kDXTBlockEdge) {
            const SourceBlock block = GatherBlock(source + y * pitch + x * kPixelBytes, pitch, width - x, height - y);
            // `dxt5` doubles as the library's alpha flag, which decides how much is written: 16
            // bytes with alpha, 8 without. The step below must follow the same flag.
            stb_compress_dxt_block(destination, block.data(), dxt5, mode);
            destination += GetDXTBlockBytes(dxt5 ? TextureFormat::DXT5 : TextureFormat::DXT1);
        }
    }
}

bool CompressMipChain(const MipChain& source, const MipChain& destination, DXTQuality quality)
{
    // An empty image counts as success with nothing written.
    if (source.width <= 0 || source.height <= 0)
        return true;

    // Levels that only one of the chains has are left alone.
    for (int32_t level = 0; level < std::min(source.CountLevels(), destination.CountLevels()); ++level) {
        ImageReference pixels = source.GetLevel(level);
        // Lives outside the branch because `pixels` refers to its memory until the level is
        // compressed.
        Image converted;
        if (source.format != TextureFormat::RGBA32) {
            converted = Image(pixels.GetWidth(), pixels.GetHeight(), TextureFormat::RGBA32);
            converted.BlitImage(pixels, BlitMode::NoScale);
            pixels = converted;
        }
        // Also catches a conversion image that could not be allocated. Earlier levels are already
        // written by then.
        if (!pixels.HasData())
            return false;
        CompressImageDXT(pixels.GetWidth(), pixels.GetHeight(), pixels.GetImageData(), destination.GetLevelData(level),
                         destination.format == TextureFormat::DXT5, quality);
    }
    return true;
}

} // namespace Vorna

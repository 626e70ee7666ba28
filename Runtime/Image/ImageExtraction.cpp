/*
 * Copies the picture of a mip chain into images of other sizes and formats, decoding DXT on the
 * way where the target is not itself DXT. `ExtractImage` picks a level and leaves the work to
 * `ExtractMipLevel`, which blits uncompressed levels directly and DXT levels by way of a temporary
 * image. The two fill functions repeat this for each level of a copy, except that `FillPaddedCopy`
 * moves DXT blocks without decoding them.
 */
#include "Runtime/Image/ImageExtraction.h"

#include "Runtime/Image/DXTBlocks.h"
#include "Runtime/Image/DXTDecompression.h"
#include "Runtime/Image/Image.h"

#include <bit>

namespace Vorna {
namespace {

bool CanExtract(const MipChain& source)
{
    // Of the compressed formats only DXT passes, as it is the one that can be decoded here.
    return source.HasPixels() && (IsDXTTextureFormat(source.format) || !IsCompressedTextureFormat(source.format));
}

/// How often `from` must be halved to become `to`, with both rounded up to powers of two.
int32_t CountHalvings(int32_t from, int32_t to)
{
    // Subtracting one first keeps exact powers of two from rounding up: 4 gives 2, while 5 gives
    // 3. From 100 to 30 is 7 - 5 = 2 halvings. The difference is negative when `to` is larger.
    const auto ceilLog2 = [](int32_t side) { return std::bit_width(static_cast<uint32_t>(std::max(side, 1) - 1)); };
    return ceilLog2(from) - ceilLog2(to);
}

void DecompressLevel(const MipChain& source, int32_t level, int32_t width, int32_t height, void* destination)
{
    DecompressDXTImage(source.format, source.GetLevelWidth(level), source.GetLevelHeight(level),
                       source.GetLevelData(level), width, height, destination);
}

void Place(const ImageReference& picture, const ImageReference& destination, ExtractMode mode)
{
    destination.BlitImage(picture, mode == ExtractMode::Scale ? BlitMode::Bilinear : BlitMode::NoScale);
    // Follows the blit and is told the picture's size, which separates the part already filled
    // from the border.
    if (mode == ExtractMode::Pad)
        PadImageBorder(destination, picture.GetWidth(), picture.GetHeight());
}

} // namespace

bool ExtractImage(const MipChain& source, const ImageReference& destination, ExtractMode mode)
{
    if (!CanExtract(source))
        return false;
    // The smaller count keeps the level from falling short in the other direction. From 256 x 64
    // to 64 x 32 the counts are 2 and 1, so level 1 is used. Enlarging gives a negative count and
    // ends at level 0; too large a count ends at the last level.
    const int32_t halvings = std::min(CountHalvings(source.width, destination.GetWidth()),
                                      CountHalvings(source.height, destination.GetHeight()));
    return ExtractMipLevel(source, std::clamp(halvings, 0, source.CountLevels() - 1), destination, mode);
}

bool ExtractMipLevel(const MipChain& source, int32_t level, const ImageReference& destination, ExtractMode mode)
{
    if (!CanExtract(source) || level < 0 || level >= source.CountLevels())
        return false;
    if (!IsDXTTextureFormat(source.format)) {
        Place(source.GetLevel(level), destination, mode);
        return true;
    }

    // The blit needs plain pixels, so the level is first decoded at its own size. A failed
    // allocation leaves the destination untouched.
    const Image decoded(source.GetLevelWidth(level), source.GetLevelHeight(level), TextureFormat::RGBA32);
    if (!decoded.HasData())
        return false;
    DecompressLevel(source, level, decoded.GetWidth(), decoded.GetHeight(), decoded.GetImageData());
    Place(decoded, destination, mode);
    return true;
}

bool ExtractMipLevelRGBA32(const MipChain& source, int32_t level, void* destination)
{
    if (!CanExtract(source) || level < 0 || level >= source.CountLevels())
        return false;
    const int32_t width = source.GetLevelWidth(level);
    const int32_t height = source.GetLevelHeight(level);
    // Small DXT levels are written as at least one full block: a 2 x 1 level fills 4 x 4 pixels,
    // or 64 bytes, and its rows are 4 pixels apart. The destination must have room for that.
    if (IsDXTTextureFormat(source.format))
        DecompressLevel(source, level, std::max(width, kDXTBlockEdge), std::max(height, kDXTBlockEdge), destination);
    else
        Place(source.GetLevel(level), {width, height, TextureFormat::RGBA32, destination}, ExtractMode::Pad);
    return true;
}

// Each level chooses its own source level by size. One that cannot be extracted is left as it was,
// and the loop goes on.
void FillScaledCopy(const MipChain& source, const MipChain& copy)
{
    for (int32_t level = 0; level < copy.CountLevels(); ++level)
        ExtractImage(source, copy.GetLevel(level), ExtractMode::Scale);
}

void FillPaddedCopy(const MipChain& source, const MipChain& copy)
{
    if (!CanExtract(source) || !copy.HasPixels())
        return;
    for (int32_t level = 0; level < copy.CountLevels(); ++level) {
        // Rounding the size up can add a level; it repeats the source's last.
        const int32_t from = std::min(level, source.CountLevels() - 1);
        // DXT levels are copied still compressed, and the blocks around them become zero. Other
        // levels have their border filled by `Place`.
        if (IsDXTTextureFormat(source.format)) {
            CopyDXTBlocksWithPadding(source.format, source.GetLevelData(from), source.GetLevelWidth(from),
                                     source.GetLevelHeight(from), copy.GetLevelData(level), copy.GetLevelWidth(level),
                                     copy.GetLevelHeight(level), true);
        } else {
            Place(source.GetLevel(from), copy.GetLevel(level), ExtractMode::Pad);
        }
    }
}

} // namespace Vorna

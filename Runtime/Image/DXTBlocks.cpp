/*
 * Moves whole S3TC blocks between images, one row of blocks at a time, without looking at the
 * pixels in them. Source rows follow each other without gaps, while destination rows are spaced by
 * the destination's own width.
 */
#include "Runtime/Image/DXTBlocks.h"

#include "Runtime/Image/ImageSize.h"

namespace Vorna {

void CopyDXTBlocksWithPadding(TextureFormat format, const void* source, int32_t sourceWidth, int32_t sourceHeight,
                              void* destination, int32_t destinationWidth, int32_t destinationHeight, bool zeroPadding)
{
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    const size_t sourcePitch = GetDXTRowBytes(sourceWidth, format);
    const size_t destinationPitch = GetDXTRowBytes(destinationWidth, format);
    // Must come before the copy, as it clears the whole destination and not just the padding.
    if (zeroPadding)
        std::fill_n(to, destinationPitch * CountDXTBlocks(destinationHeight), 0);
    for (int32_t row = 0; row < CountDXTBlocks(sourceHeight); ++row)
        std::copy_n(from + row * sourcePitch, sourcePitch, to + row * destinationPitch);
}

size_t ConvertDXT1ToDXT5Blocks(const void* source, int32_t width, int32_t height, void* destination,
                               int32_t destinationWidth)
{
    constexpr size_t kHalfBlock = GetDXTBlockBytes(TextureFormat::DXT1);
    constexpr uint8_t kOpaqueAlphaBlockByte = 0xFF;

    const auto* from = static_cast<const uint8_t*>(source);
    const size_t pitch = GetDXTRowBytes(destinationWidth, TextureFormat::DXT5);
    for (int32_t row = 0; row < CountDXTBlocks(height); ++row) {
        uint8_t* to = static_cast<uint8_t*>(destination) + row * pitch;
        for (int32_t column = 0; column < CountDXTBlocks(width); ++column, from += kHalfBlock) {
            // A DXT5 block is eight bytes of alpha followed by a DXT1-sized colour block. With all
            // alpha bytes 0xFF the endpoints are equal and each index is 7, which decodes to 255.
            to = std::fill_n(to, kHalfBlock, kOpaqueAlphaBlockByte);
            to = std::copy_n(from, kHalfBlock, to);
        }
    }
    return pitch;
}

} // namespace Vorna

/*
 * Draws packed images into an atlas that the caller has allocated. `FillAtlas` clears it and then,
 * depending on the atlas's format, either copies compressed blocks level by level or draws each
 * picture into level 0, scaled if need be. The images must come in the order given to `PackAtlas`,
 * because slots refer to them by index.
 */
#include "Runtime/Image/AtlasPacker.h"

#include "Runtime/Image/DXTBlocks.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageExtraction.h"

namespace Vorna {
namespace {

// Draws at the slot's size, not the cell's, so the padding stays untouched.
bool DrawImage(const MipChain& image, const AtlasSlot& slot, const ImageReference& atlas)
{
    const ImageReference place =
        atlas.ClipImage(TruncateToInt(slot.cell.x), TruncateToInt(slot.cell.y), slot.width, slot.height);
    if (!IsCompressedTextureFormat(image.format)) {
        place.BlitImage(image.GetLevel(0), BlitMode::Bilinear);
        return true;
    }

    // Scaled in the decoder's format first, because the blitter does not filter while it converts.
    const Image scaled(slot.width, slot.height, TextureFormat::RGBA32);
    ExtractImage(image, scaled, ExtractMode::Scale);
    place.BlitImage(scaled, BlitMode::NoScale);
    return scaled.HasData();
}

void CopyLevelBlocks(const MipChain& image, int32_t level, int32_t x, int32_t y, const MipChain& atlas)
{
    const int32_t width = image.GetLevelWidth(level);
    const int32_t height = image.GetLevelHeight(level);
    const int32_t atlasWidth = atlas.GetLevelWidth(level);
    uint8_t* corner = atlas.GetLevelData(level) + GetDXTBlockOffset(x, y, atlasWidth, atlas.format);
    // `ChooseFormat` makes the atlas DXT5 as soon as one image is, so the only mixed case is DXT1
    // into DXT5.
    if (image.format == atlas.format)
        CopyDXTBlocksWithPadding(image.format, image.GetLevelData(level), width, height, corner, atlasWidth, height,
                                 false);
    else
        ConvertDXT1ToDXT5Blocks(image.GetLevelData(level), width, height, corner, atlasWidth);
}

void CopyBlocks(const MipChain& image, const Rectf& cell, const MipChain& atlas)
{
    const int32_t shorterSide = TruncateToInt(Min(cell.width, cell.height));
    for (int32_t level = 0; level < std::min(image.CountLevels(), atlas.CountLevels()); ++level) {
        const int32_t x = TruncateToInt(cell.x) >> level;
        const int32_t y = TruncateToInt(cell.y) >> level;
        // Blocks can only be placed on a grid of four pixels, so copying stops at the first level
        // that leaves it. A cell at x = 8, y = 0 with sides of 16 gets level 0 and level 1 (x =
        // 4), but not level 2 (x = 2).
        if (x % kDXTBlockEdge != 0 || y % kDXTBlockEdge != 0 || (level > 0 && shorterSide >> level < kDXTBlockEdge))
            return;
        CopyLevelBlocks(image, level, x, y, atlas);
    }
}

} // namespace

bool FillAtlas(const AtlasLayout& layout, std::span<const MipChain> images, const MipChain& atlas)
{
    if (!atlas.HasPixels())
        return false;
    // Padding and the places of images without pixels keep these zeros.
    std::fill_n(atlas.data, atlas.CalculateSize(), 0);

    for (const AtlasSlot& slot : layout.slots) {
        const MipChain& image = images[slot.image];
        if (!image.HasPixels())
            continue;
        if (IsDXTTextureFormat(atlas.format))
            CopyBlocks(image, slot.cell, atlas);
        else if (!DrawImage(image, slot, atlas.GetLevel(0)))
            return false;
    }
    return true;
}

} // namespace Vorna

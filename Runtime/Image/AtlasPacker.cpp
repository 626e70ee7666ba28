/*
 * Finds places for images by cutting a rectangle into a binary tree. `PackAtlas` picks a format,
 * sorts the slots by area, estimates a size and tries to place them all. After a failure it
 * enlarges the shorter side or, once both sides are at the limit, shrinks the images. Each attempt
 * starts with an empty tree and overwrites the cells of the one before.
 */
#include "Runtime/Image/AtlasPacker.h"

#include <bit>
#include <memory>

namespace Vorna {
namespace {

constexpr int32_t kSmallestMaxSize = 8;
constexpr int32_t kMaxShrinkRounds = 100;
constexpr int32_t kUnshrinkableSide = 4;
constexpr TextureFormat kUncompressedFormat = TextureFormat::ARGB32;

/// A part of the atlas: free, taken by one image, or cut in two.
class AtlasNode {
public:
    explicit AtlasNode(const Rectf& rect) : m_Rect(rect) {}

    /// The cell given to the rectangle; nothing when there is no room.
    std::optional<Rectf> Insert(float width, float height, float padding, bool alignTo4)
    {
        AtlasNode* node = this;
        // Loops over the second parts and recurses only into the first ones, so a first part is
        // tried before the space behind it.
        for (; node->m_First; node = node->m_Second.get()) {
            if (const std::optional<Rectf> cell = node->m_First->Insert(width, height, padding, alignTo4))
                return cell;
        }
        return node->InsertIntoLeaf(width, height, padding, alignTo4);
    }

private:
    std::optional<Rectf> InsertIntoLeaf(float width, float height, float padding, bool alignTo4)
    {
        const float spareWidth = m_Rect.width - width;
        const float spareHeight = m_Rect.height - height;
        if (m_Used || spareWidth < 0 || spareHeight < 0)
            return std::nullopt;

        // The larger spare side decides. In a free 64x64 part, a 32x16 image with padding 2 leaves
        // 32 and 48, so the height is cut at 18 and then the width at 34. The 34x18 part has only
        // 2 to spare and becomes the cell.
        const float spare = Max(spareWidth, spareHeight);
        if (spare <= 2 * padding || (alignTo4 && spare < kDXTBlockEdge)) {
            m_Used = true;
            return m_Rect;
        }

        if (spareWidth > spareHeight)
            Cut(&Rectf::x, &Rectf::width, width + padding, alignTo4);
        else
            Cut(&Rectf::y, &Rectf::height, height + padding, alignTo4);
        return m_First->InsertIntoLeaf(width, height, padding, alignTo4);
    }

    void Cut(float Rectf::* start, float Rectf::* extent, float firstExtent, bool alignTo4)
    {
        // Rounding the second part's start keeps every cell on a block corner, since the root
        // starts at 0. An image 30 wide with padding 1 gets a part of 31, and the next begins 32
        // along.
        const float distance = alignTo4 ? std::ceil(firstExtent / kDXTBlockEdge) * kDXTBlockEdge : firstExtent;
        m_First = std::make_unique<AtlasNode>(m_Rect);
        m_First->m_Rect.*extent = firstExtent;
        m_Second = std::make_unique<AtlasNode>(m_Rect);
        m_Second->m_Rect.*start += distance;
        m_Second->m_Rect.*extent -= distance;
    }

    Rectf m_Rect;
    bool m_Used = false;
    std::unique_ptr<AtlasNode> m_First;
    std::unique_ptr<AtlasNode> m_Second;
};

int64_t GetArea(const AtlasSlot& slot)
{
    return int64_t{slot.width} * slot.height;
}

// Each side is halved by itself, so proportions can change: 3000x1000 at a limit of 1024 becomes
// 750x1000.
int32_t HalveToFit(int32_t side, int32_t maxSize)
{
    while (side > maxSize)
        side /= 2;
    return side;
}

std::vector<AtlasSlot> CreateSlots(std::span<const MipChain> images, int32_t maxSize)
{
    std::vector<AtlasSlot> slots;
    for (size_t i = 0; i < images.size(); ++i)
        slots.push_back({i, HalveToFit(images[i].width, maxSize), HalveToFit(images[i].height, maxSize)});
    std::ranges::sort(slots, {}, [](const AtlasSlot& slot) { return std::pair(-GetArea(slot), slot.image); });
    return slots;
}

// Blocks can only be copied unscaled, so one image that is too large, not DXT1 or DXT5, or unlike
// the first in having mip maps makes the whole atlas uncompressed.
TextureFormat ChooseFormat(std::span<const MipChain> images, int32_t maxSize)
{
    TextureFormat format = TextureFormat::DXT1;
    for (const MipChain& image : images) {
        const bool copyable = image.format == TextureFormat::DXT1 || image.format == TextureFormat::DXT5;
        if (!copyable || std::max(image.width, image.height) > maxSize || image.hasMipMaps != images[0].hasMipMaps)
            return kUncompressedFormat;
        if (image.format == TextureFormat::DXT5)
            format = TextureFormat::DXT5;
    }
    return format;
}

void ChooseFirstSize(AtlasLayout& layout, int32_t maxSize)
{
    const auto roundUp = [&](uint64_t side) {
        return static_cast<int32_t>(std::min<uint64_t>(std::bit_ceil(side), maxSize));
    };
    int64_t area = 0;
    for (const AtlasSlot& slot : layout.slots)
        area += GetArea(slot);
    // `bit_ceil(0)` is 1, so the next line never divides by zero. Three 64x64 images cover 12288
    // pixels: the root, 110, gives width 128, and 12288 / 128 = 96 gives height 128.
    layout.width = roundUp(static_cast<uint64_t>(std::sqrt(area)));
    layout.height = roundUp(area / layout.width);
}

bool PlaceSlots(AtlasLayout& layout, int32_t padding)
{
    AtlasNode root({0, 0, static_cast<float>(layout.width), static_cast<float>(layout.height)});
    for (AtlasSlot& slot : layout.slots) {
        const std::optional<Rectf> cell =
            root.Insert(slot.width, slot.height, padding, IsDXTTextureFormat(layout.format));
        if (!cell)
            return false;
        slot.cell = *cell;
    }
    return true;
}

/// Doubles the shorter side. False when both are at their limit.
bool Grow(AtlasLayout& layout, int32_t maxSize)
{
    int32_t& side = layout.width < layout.height ? layout.width : layout.height;
    if (side == maxSize)
        return false;
    // The limit need not be a power of two: 512 under a limit of 700 grows to 700.
    side += std::min(side, maxSize - side);
    return true;
}

void ShrinkSlots(AtlasLayout& layout)
{
    // Shrunk pictures must be redrawn, which rules out copying blocks; the next attempt therefore
    // also drops the alignment to four.
    layout.format = kUncompressedFormat;
    for (AtlasSlot& slot : layout.slots) {
        if (slot.width > kUnshrinkableSide && slot.height > kUnshrinkableSide) {
            slot.width = slot.width * 3 / 4;
            slot.height = slot.height * 3 / 4;
        }
    }
}

} // namespace

Rectf AtlasLayout::GetUVRect(const AtlasSlot& slot) const
{
    const float u = slot.cell.x / width;
    const float v = slot.cell.y / height;
    return {u, v, (slot.width + slot.cell.x) / width - u, (slot.height + slot.cell.y) / height - v};
}

std::optional<AtlasLayout> PackAtlas(std::span<const MipChain> images, int32_t maxSize, int32_t padding)
{
    // A negative limit would keep `HalveToFit` looping forever, and zero would make the first
    // width, a divisor, zero.
    maxSize = std::max(maxSize, kSmallestMaxSize);
    AtlasLayout layout = {.format = ChooseFormat(images, maxSize),
                          .hasMipMaps = std::ranges::any_of(images, &MipChain::hasMipMaps),
                          .slots = CreateSlots(images, maxSize)};
    ChooseFirstSize(layout, maxSize);

    for (int32_t shrinkRounds = 0; !PlaceSlots(layout, padding);) {
        if (Grow(layout, maxSize))
            continue;
        // Slots with a side of four or less no longer shrink, so without this bound the loop might
        // not end.
        if (++shrinkRounds > kMaxShrinkRounds)
            return std::nullopt;
        ShrinkSlots(layout);
    }
    return layout;
}

} // namespace Vorna

/*
 * Tests how images are packed into one atlas and how their pixels then get there. PackAtlas
 * settles the format, the size and a slot for each image, or gives nothing when they cannot fit;
 * FillAtlas then writes into storage made to match that layout. The pixel checks therefore depend
 * on the layout checks before them.
 */
#include "Runtime/Image/AtlasPacker.h"
#include "Tests/Runtime/Image/Pictures.h"

namespace Vorna {
namespace {

using enum TextureFormat;

OwnedMipChain Fill(const AtlasLayout& layout, std::span<const MipChain> images)
{
    // Storage starts as 0xEE bytes, so places that no image covers read as clear only if FillAtlas
    // wrote them.
    OwnedMipChain atlas({layout.format, layout.width, layout.height, layout.hasMipMaps}, 0xEE);
    EXPECT_TRUE(FillAtlas(layout, images, atlas));
    return atlas;
}

TEST(Atlas, GrowsUntilImagesAndPaddingFit)
{
    // With padding 2 a row would need 64 + 2 + 64 = 130, over 128, so the second image goes to y
    // 66 and ends at 130. That takes a height of 256, or 160 where the limit stops the doubling.
    const MipChain images[] = {{RGB24, 64, 64}, {RGB24, 64, 64}};
    const struct {
        int32_t maxSize, padding, width, height;
        Rectf second;
    } cases[] = {
        {2048, 0, 128, 64, {0.5f, 0, 0.5f, 1}},
        {2048, 2, 128, 256, {0, 66 / 256.0f, 0.5f, 0.25f}},
        {160, 2, 128, 160, {0, 66 / 160.0f, 0.5f, 130 / 160.0f - 66 / 160.0f}},
    };
    for (const auto& [maxSize, padding, width, height, second] : cases) {
        const AtlasLayout layout = PackAtlas(images, maxSize, padding).value();
        EXPECT_EQ(std::pair(layout.width, layout.height), std::pair(width, height));
        EXPECT_EQ(layout.GetUVRect(layout.slots[1]), second);
    }
}

TEST(Atlas, StaysCompressedOnlyWhenBlocksCanBeCopied)
{
    // The last two need shrinking within 64: one is 256 wide, the other fills the atlas and leaves
    // no room for the 8 x 8.
    const std::pair<MipChain, TextureFormat> cases[] = {
        {{DXT1, 8, 8}, DXT1},         {{DXT5, 8, 8}, DXT5},     {{DXT3, 8, 8}, ARGB32},
        {{DXT1, 8, 8, true}, ARGB32}, {{DXT1, 256, 4}, ARGB32}, {{DXT1, 64, 64}, ARGB32},
    };
    for (const auto& [other, expected] : cases)
        EXPECT_EQ(PackAtlas(std::array{MipChain{DXT1, 8, 8}, other}, 64, 0).value().format, expected);
}

TEST(Atlas, CopiesBlocksAtEveryAlignedLevel)
{
    // 38 pixels are ten blocks, and 19 are five.
    const OwnedMipChain opaque = PaintSolid({DXT1, 32, 16, true}, kRed);
    const ColorRGBA32 glass(0, 0, 255, 100);
    const OwnedMipChain translucent = PaintSolid({DXT5, 38, 8, true}, glass);
    const MipChain images[] = {translucent, opaque};

    const AtlasLayout layout = PackAtlas(images, 38, 0).value();
    ASSERT_EQ(std::tuple(layout.format, layout.width, layout.height), std::tuple(DXT5, 38, 38));
    // Slots need not follow the order of the images: image 0 lies in slot 1, right after the 16
    // rows of image 1.
    ASSERT_EQ(std::tuple(layout.slots[1].image, layout.slots[1].cell.y), std::tuple(0u, 16));

    const OwnedMipChain atlas = Fill(layout, images);
    // At level 1 the far corner (37, 23) becomes (18, 11), the last pixel of a 19 x 4 image that
    // starts at y 8.
    for (const int32_t level : {0, 1}) {
        EXPECT_EQ(GetColor(atlas, 31 >> level, 15 >> level, level), kRed);
        EXPECT_EQ(GetColor(atlas, 32 >> level, 15 >> level, level), kClear);
        EXPECT_EQ(GetColor(atlas, 0, 16 >> level, level), glass);
        EXPECT_EQ(GetColor(atlas, 37 >> level, 23 >> level, level), glass);
    }
    EXPECT_EQ(GetColor(atlas, 0, 0, 2), kRed);
    EXPECT_EQ(GetColor(atlas, 0, 4, 2), kClear);
}

TEST(Atlas, ShrinksImagesWhenFull)
{
    const OwnedMipChain red = PaintSolid({DXT1, 16, 16}, kRed);
    const OwnedMipChain green = PaintSolid({RGB24, 16, 16}, kGreen);
    const MipChain images[] = {red, green};

    // 16 becomes 12, 9 and 6.
    const AtlasLayout layout = PackAtlas(images, 16, 0).value();
    // Each step keeps three quarters, rounded down. Two widths of 12 or 9 still exceed 16, while 6
    // + 6 fits.
    EXPECT_EQ(layout.GetUVRect(layout.slots[1]), (Rectf{6 / 16.0f, 0, 6 / 16.0f, 6 / 16.0f}));
    const OwnedMipChain atlas = Fill(layout, images);
    EXPECT_EQ(GetColor(atlas, 5, 5), kRed);
    EXPECT_EQ(GetColor(atlas, 11, 5), kGreen);
    EXPECT_EQ(GetColor(atlas, 11, 6), kClear);
}

TEST(Atlas, FailsWhenNothingCanShrinkAndAcceptsEmptyImages)
{
    // Four 4 x 4 images fill the 8 x 8 atlas, which leaves the fifth without a place.
    EXPECT_FALSE(PackAtlas(std::vector(5, MipChain{RGB24, 4, 4}), 8, 0));

    const MipChain empty[] = {{ARGB32, 0, 0}};
    const AtlasLayout layout = PackAtlas(empty, 64, 0).value();
    EXPECT_EQ(layout.GetUVRect(layout.slots[0]), Rectf());
    EXPECT_THAT(Fill(layout, empty).bytes, testing::Each(0));
}

} // namespace
} // namespace Vorna

/*
 * Checks the arithmetic of image sizes, then clipping, reformatting, mip filtering, extraction and
 * pixel access. Many tests paint a chain whose colours depend on the level or the block, copy or
 * read it, and compare the result with the same colour rule, so that a wrong level or block shows
 * up as a wrong colour. Several repeat their checks for plain and DXT formats, which must give
 * equal answers.
 */
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PixelAccess.h"
#include "Tests/Runtime/Image/Pictures.h"

namespace Vorna {
namespace {

using testing::Each;
using testing::ElementsAre;
using enum TextureFormat;

constexpr ColorRGBA32 kCycle[] = {kRed, kGreen, kBlue};

ColorRGBA32 ColorOfLevel(int32_t, int32_t, int32_t level)
{
    return kCycle[level % 3];
}

ColorRGBA32 ColorOfBlock(int32_t x, int32_t y, int32_t level)
{
    // One colour per 4 x 4 block survives DXT compression, and blocks that share a side differ: x
    // = 5, y = 0, level 1 gives (1 + 0 + 1) % 3 = 2, blue, while x = 3 gives green.
    return kCycle[(x / 4 + y / 4 + level) % 3];
}

TEST(TextureFormat, ClassifiesEveryNumber)
{
    const auto select = [](bool (*test)(TextureFormat)) {
        std::vector<int32_t> numbers;
        // Starts below zero and runs past the last valid number, so that gaps and values outside
        // the enum are tried too.
        for (int32_t number = -1; number < 40; ++number) {
            if (test(static_cast<TextureFormat>(number)))
                numbers.push_back(number);
        }
        return numbers;
    };
    EXPECT_THAT(select(IsValidTextureFormat), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 30, 31, 32, 33));
    EXPECT_THAT(select(IsCompressedTextureFormat), ElementsAre(10, 11, 12, 30, 31, 32, 33));
    EXPECT_THAT(select(HasAlphaTextureFormat), ElementsAre(1, 2, 4, 5, 6, 9, 11, 12, 31, 33));
}

TEST(ImageSize, RoundsUpToBlocksAndDoesNotOverflow)
{
    // 5 x 5 pixels need 2 x 2 blocks of 8 bytes.
    EXPECT_EQ(CalculateImageSize(5, 5, DXT1), 32u);
    EXPECT_EQ(CalculateImageSize(1, 1, CompressedRGB2Bit), 32u);
    EXPECT_EQ(CalculateImageSize(16, 1, CompressedRGBA4Bit), 64u);
    // 10000 * 10000 pixels * 16 bytes * 6 images does not fit in 32 bits.
    EXPECT_EQ(CalculateImageSize(10000, 10000, ARGBFloat, 6), 9'600'000'000u);
    EXPECT_EQ(CalculateMipMapCount(256, 64), 9);
    EXPECT_EQ(CalculateImageMipMapSize(4, 4, RGBA32), 64u + 16 + 4);
    // 8 x 2 takes two blocks of 16 bytes; 4 x 1, 2 x 1 and 1 x 1 still take a whole block each.
    EXPECT_EQ(CalculateImageMipMapSize(8, 2, DXT5), 32u + 16 + 16 + 16);
}

TEST(ImageReference, ClipsToTheVisiblePart)
{
    const Image image(8, 4, RGB24);
    // Columns -2 to 2 are cut to 0 to 2, and rows from 1 on to 1 to 3. Adding y to this height
    // would overflow 32 bits.
    const ImageReference part = image.ClipImage(-2, 1, 5, INT32_MAX);
    EXPECT_EQ(std::pair(part.GetWidth(), part.GetHeight()), std::pair(3, 3));
    // Row 1 of the part is row 2 of the image, whose rows are 8 * 3 = 24 bytes long.
    EXPECT_EQ(part.GetRow(1), image.GetImageData() + 2 * 24);
    EXPECT_FALSE(image.ClipImage(8, 0, 2, 2).HasData());
    EXPECT_FALSE(image.ClipImage(-9, 0, 5, 2).HasData());
}

TEST(Image, CarriesItsPictureThroughReformatting)
{
    Image image(1, 1, ARGB32);
    image.ClearImage({1, 2, 3, 4});
    image.ReformatImage(2, 1, RGB24, BlitMode::Nearest);
    EXPECT_THAT(std::span(image.GetImageData(), 6), ElementsAre(1, 2, 3, 1, 2, 3));
    // A compressed target cannot be drawn into, so the image ends up without data.
    image.ReformatImage(4, 4, DXT1, BlitMode::Nearest);
    EXPECT_FALSE(image.HasData());
}

TEST(MipChain, FiltersEachLevelFromTheOneBefore)
{
    // Eight bytes for 4 x 2, two for 2 x 1 and one for 1 x 1. The first square gives (0 + 20 + 40
    // + 60) / 4 = 30, the second 150, and those two give 90.
    std::array<uint8_t, 11> bytes = {0, 20, 100, 100, 40, 60, 200, 200};
    CreateMipMapChain({Alpha8, 4, 2, true, bytes.data()});
    EXPECT_THAT(std::span(bytes).last(3), ElementsAre(30, 150, 90));
}

TEST(MipChain, SwapsTheWordsOfBigEndianPixels)
{
    const auto swapped = [](TextureFormat format) {
        // The fifth byte fills no whole word and has to stay where it is.
        std::array<uint8_t, 5> bytes = {1, 2, 3, 4, 5};
        SwapPixelBytes(bytes, format);
        return bytes;
    };
    EXPECT_THAT(swapped(RGB565), ElementsAre(2, 1, 4, 3, 5));
    EXPECT_THAT(swapped(ARGBFloat), ElementsAre(4, 3, 2, 1, 5));
    EXPECT_THAT(swapped(Alpha16), ElementsAre(1, 2, 3, 4, 5));
}

TEST(ImageExtraction, ScalesFromTheLevelThatMatchesTheCopy)
{
    for (const TextureFormat format : {RGBA32, DXT1}) {
        const OwnedMipChain copy({RGBA32, 16, 8, true});
        FillScaledCopy(Paint({format, 12, 7, true}, ColorOfLevel), copy);
        // 12 x 7 has levels 0 to 3 but 16 x 8 has 0 to 4, so the copy's last level is made from
        // source level 3.
        for (int32_t level = 0; level < copy.CountLevels(); ++level)
            EXPECT_THAT(GetColors(copy, level), Each(kCycle[std::min(level, 3) % 3])) << level;
    }
}

TEST(ImageExtraction, PadsByRepeatingTheBorder)
{
    std::array<uint8_t, 6> source = {1, 2, 3, 4, 5, 6};
    const OwnedMipChain copy({Alpha8, 4, 3});
    FillPaddedCopy({Alpha8, 3, 2, false, source.data()}, copy);
    EXPECT_THAT(copy.bytes, ElementsAre(1, 2, 3, 3, 4, 5, 6, 6, 4, 5, 6, 6));
}

TEST(ImageExtraction, PadsEachLevelOfAThinDXTImageFromItsOwnLevel)
{
    const OwnedMipChain source = Paint({DXT5, 1000, 3, true}, ColorOfLevel);
    const OwnedMipChain copy({DXT5, 1024, 4, true}, 0xEE);
    FillPaddedCopy(source, copy);
    // The source, 1000 wide, ends at level 9 and the copy at level 10, hence the limit. The last
    // source column is read because a shift or a wrong level would show there.
    for (int32_t level = 0; level < copy.CountLevels(); ++level)
        EXPECT_EQ(GetColor(copy, source.GetLevelWidth(level) - 1, 0, level), kCycle[std::min(level, 9) % 3]) << level;
    // Column 1000 starts block 250, which lies wholly outside the source; such blocks are cleared,
    // not filled with the border.
    EXPECT_EQ(GetColor(copy, 1000, 0), kClear);
}

TEST(ImageExtraction, DecodesALevelIntoABufferOfItsOwnSize)
{
    std::vector<ColorRGBA32> pixels(5 * 4);
    ASSERT_TRUE(ExtractMipLevelRGBA32(Paint({DXT1, 10, 6, true}, ColorOfBlock), 1, pixels.data()));
    // Level 1 is 5 pixels wide and its rows are packed, so index 8 is (3, 1), 9 is (4, 1) in the
    // next block, and 10 is (0, 2).
    EXPECT_THAT(std::span(pixels).subspan(8, 3), ElementsAre(kGreen, kBlue, kGreen));
    EXPECT_FALSE(ExtractMipLevelRGBA32(OwnedMipChain({CompressedRGB4Bit, 4, 4}), 0, pixels.data()));
}

TEST(PixelAccess, ReadsBackWhatTheFormatKeeps)
{
    const std::pair<TextureFormat, ColorRGBA32> cases[] = {
        {ARGB32, {255, 0, 51, 102}}, {RGB24, {255, 0, 51, 255}}, {Alpha8, {255, 255, 255, 102}}};
    for (const auto& [format, kept] : cases) {
        const OwnedMipChain image({format, 4, 2});
        // In a 4 x 2 image, Repeat takes column -1 to 3 and row 9 to 1. The colour is clamped to
        // 0..1 before it is stored, so 2 becomes 255 and -1 becomes 0.
        WritePixel(image.GetLevel(0), -1, 9, PixelWrap::Repeat, {2, -1, 0.2f, 0.4f});
        EXPECT_EQ(ReadPixel(image, 3, 1, PixelWrap::Repeat), ColorRGBA(kept));
        EXPECT_EQ(ReadPixel(image, INT32_MAX, 5, PixelWrap::Clamp), ColorRGBA(kept));
        EXPECT_NE(ReadPixel(image, -1, 1, PixelWrap::Clamp), ColorRGBA(kept));
    }
}

TEST(PixelAccess, RoundsHalvesUpInAPixelAndToEvenInARectangle)
{
    const OwnedMipChain image({Alpha8, 2, 2});
    // 2.5 lies halfway between two bytes: the single pixel stores 3, the rectangle 2.
    const ColorRGBA colors[] = {{0, 0, 0, 2.5f / 255}, ColorRGBA::kWhite};
    WritePixel(image.GetLevel(0), 0, 0, PixelWrap::Clamp, colors[0]);
    WritePixelRect(image.GetLevel(0), {1, 0, 1, 2}, colors);
    EXPECT_THAT(image.bytes, ElementsAre(3, 2, 0, 255));
}

TEST(PixelAccess, ReadsRectanglesAcrossBlocksOfAnyLevel)
{
    for (const TextureFormat format : {RGB24, DXT1, DXT5}) {
        std::vector<ColorRGBA> colors(7 * 2);
        // Columns 3 to 9 and rows 3 to 4 of a 10 x 6 level cross block borders both ways and touch
        // the right edge.
        ReadPixelRect(Paint({format, 20, 12, true}, ColorOfBlock), 1, {3, 3, 7, 2}, colors);
        for (int32_t i = 0; i < 14; ++i)
            EXPECT_EQ(ColorRGBA32(colors[i]), ColorOfBlock(3 + i % 7, 3 + i / 7, 1)) << i;
    }
}

TEST(PixelAccess, BlendsAcrossTheWrappedEdge)
{
    for (const TextureFormat format : {ARGB32, DXT1}) {
        const OwnedMipChain image = Paint({format, 8, 8}, ColorOfBlock);
        // Samples x = 3.25, y = 3.5 without a half-pixel shift: red 0.75 * 0.5 = 0.375, green 0.25
        // * 0.5 + 0.75 * 0.5 = 0.5, blue 0.25 * 0.5 = 0.125.
        EXPECT_EQ(ReadPixelBilinear(image, 3.25f / 8, 3.5f / 8, PixelWrap::Clamp), ColorRGBA(0.375f, 0.5f, 0.125f));
        // x = -0.25 mixes a quarter of column 7, green, with three quarters of column 0, red.
        EXPECT_EQ(ReadPixelBilinear(image, -0.25f / 8, 0, PixelWrap::Repeat), ColorRGBA(0.75f, 0.25f, 0));
        EXPECT_EQ(ReadPixelBilinear(image, 1e20f, -0.25f / 8, PixelWrap::Clamp), ColorRGBA(0, 1, 0));
    }
}

} // namespace
} // namespace Vorna

/*
 * Tests decoding of single DXT blocks and compression of whole images into them. The decoding
 * tests build blocks by hand, with endpoints and indices chosen so that every palette entry
 * appears. The compression tests decode what was compressed and compare it with the painted
 * colours, so they rely on the decoder being right.
 */
#include "Runtime/Image/DXTDecompression.h"
#include "Tests/Runtime/Image/Pictures.h"

namespace Vorna {
namespace {

using testing::ElementsAre;
using enum TextureFormat;

// Indices take two bits each from the lowest up, so a row with this byte shows palette entries 0,
// 1, 2 and 3 from left to right.
constexpr uint8_t kAllFourIndices = 0b11'10'01'00;

std::vector<uint8_t> DecodeAlphas(TextureFormat format, uint64_t alphaBlock)
{
    // The colour half stays zero, as only the alphas are collected.
    uint8_t block[16] = {};
    std::memcpy(block, &alphaBlock, sizeof(alphaBlock));
    std::vector<uint8_t> alphas;
    for (const ColorRGBA32 pixel : DecompressDXTBlock(format, block))
        alphas.push_back(pixel.a);
    return alphas;
}

TEST(DXT, TheOrderOfTheEndpointsSelectsThePalette)
{
    const auto lastRow = [](TextureFormat format, std::vector<uint8_t> block) {
        // Only the last row uses all the indices. DXT3 and DXT5 then get eight 0xFF bytes in front
        // as opaque alpha, while DXT1 gets none.
        block.insert(block.end(), {0, 0, 0, kAllFourIndices});
        block.insert(block.begin(), GetDXTBlockBytes(format) - block.size(), 0xFF);
        const DXTBlockPixels pixels = DecompressDXTBlock(format, block.data());
        return std::vector(pixels.begin() + 12, pixels.end());
    };
    // Endpoints are little-endian: 0xF800 is above 0x001F, which gives two blends at thirds. In
    // the next case 0x07E0 is below 0xF800, which gives one blend at half and a clear entry.
    EXPECT_THAT(lastRow(DXT1, {0x00, 0xF8, 0x1F, 0x00}),
                ElementsAre(kRed, kBlue, ColorRGBA32(170, 0, 85), ColorRGBA32(85, 0, 170)));
    EXPECT_THAT(lastRow(DXT1, {0xE0, 0x07, 0x00, 0xF8}), ElementsAre(kGreen, kRed, ColorRGBA32(127, 127, 0), kClear));

    // Equal endpoints also select the shorter palette, but here its fourth entry is opaque black,
    // because alpha has its own block.
    const ColorRGBA32 grey(132, 130, 132);
    for (const TextureFormat format : {DXT3, DXT5})
        EXPECT_THAT(lastRow(format, {0x10, 0x84, 0x10, 0x84}), ElementsAre(grey, grey, grey, ColorRGBA32(0, 0, 0)));
}

TEST(DXT, DecodesBothKindsOfAlphaBlock)
{
    EXPECT_THAT(DecodeAlphas(DXT3, 0x8000'0000'0000'F021),
                ElementsAre(0x11, 0x22, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x88));

    // Each octal digit is one 3-bit index, the rightmost for pixel 0, above the two endpoint
    // bytes. If the first endpoint is larger, six blends follow; if not, four blends, then 0 and
    // 255.
    constexpr uint64_t kIndices = 0'0123456776543210ull << 16;
    EXPECT_THAT(DecodeAlphas(DXT5, kIndices | 0x00FF),
                ElementsAre(255, 0, 218, 182, 145, 109, 72, 36, 36, 72, 109, 145, 182, 218, 0, 255));
    EXPECT_THAT(DecodeAlphas(DXT5, kIndices | 0xFF00),
                ElementsAre(0, 255, 51, 102, 153, 204, 0, 255, 255, 0, 204, 153, 102, 51, 255, 0));
}

TEST(DXT, CompressionFillsPartialBlocksWithTheirOwnPixels)
{
    // Pixel 1 of every partial row and column is transparent, and shows where it was repeated.
    const auto repeats = [](int32_t width, int32_t height) {
        const OwnedMipChain blocks = Paint(
            {DXT5, width, height}, [](int32_t x, int32_t y, int32_t) { return x == 5 || y == 5 ? kClear : kRed; });
        std::string pattern;
        // Byte 16 starts the second block, which holds pixels 4 to 7 along the longer side.
        const DXTBlockPixels pixels = DecompressDXTBlock(DXT5, &blocks.bytes[16]);
        for (int32_t i = 0; i < 4; ++i)
            pattern += pixels[width > height ? i : 4 * i].a ? '.' : '1';
        return pattern;
    };
    EXPECT_EQ(repeats(5, 1), "....");
    EXPECT_EQ(repeats(6, 1), ".1.1");
    EXPECT_EQ(repeats(7, 1), ".1.1");
    EXPECT_EQ(repeats(1, 6), ".1.1");
    EXPECT_EQ(repeats(1, 7), ".1..");
}

TEST(DXT, CompressesEachLevelFromItsOwnPixels)
{
    // Alpha grows by 40 with each level, so a level compressed from another level's pixels would
    // show the wrong alpha.
    const auto colorAt = [](int32_t, int32_t, int32_t level) { return ColorRGBA32(0, 255, 0, 40 * level); };
    const OwnedMipChain blocks({DXT5, 50, 3, true});
    ASSERT_TRUE(CompressMipChain(Paint({ARGB32, 50, 3, true}, colorAt), blocks, DXTQuality::High));
    for (int32_t level = 0; level < blocks.CountLevels(); ++level)
        EXPECT_THAT(GetColors(blocks, level), testing::Each(colorAt(0, 0, level)));
}

} // namespace
} // namespace Vorna

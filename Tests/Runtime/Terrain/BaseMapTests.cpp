#include "Runtime/Terrain/BaseMap.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

TEST(BaseMap, ReadsEachSplatAtTheLevelWhoseTexelsMatchTheBaseMapPixelsOfATile)
{
    const struct {
        int32_t side;
        SplatTiling tiling;
        int32_t mipCount;
        int32_t level;
    } cases[] = {
        // 512 pixels over 4 tiles: 128 x 128 pixels a tile.
        {128, {4, 4, 512}, 8, 0},
        {512, {4, 4, 512}, 10, 2},
        {1024, {4, 4, 512}, 11, 3},
        // A chain shorter than the level asked for gives its last level.
        {1024, {4, 4, 512}, 2, 1},
        // A texture smaller than a tile's pixels stays at its full size.
        {16, {4, 4, 512}, 5, 0},
        // Tile sizes of 0 give infinitely many tiles: a pixel each.
        {64, {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 512}, 7, 6},
    };
    for (const auto& [side, tiling, mipCount, level] : cases)
        EXPECT_EQ(ChooseSplatMipLevel(side, side, tiling, mipCount), level) << side << " " << mipCount;
}

TEST(BaseMap, WeighsEachSplatsRedGreenAndBlueByItsByteAndLeavesAlphaZero)
{
    // One texel each, so the walk does not matter.
    std::vector<SplatSampler> splats(2);
    splats[0].texels = {0xFF'40'80'C0}; // red C0, green 80, blue 40
    splats[1].texels = {0xFF'FF'FF'FF};
    const std::vector<uint8_t> alphamaps = {128, 127};
    std::vector<uint32_t> out(1);
    BlendBaseMap(splats, alphamaps, 1, 1, out);
    const uint32_t red = (0xC0 * 128 >> 8) + (0xFF * 127 >> 8);
    const uint32_t green = (0x80 * 128 >> 8) + (0xFF * 127 >> 8);
    const uint32_t blue = (0x40 * 128 >> 8) + (0xFF * 127 >> 8);
    EXPECT_EQ(out[0], red | green << 8 | blue << 16);

    BlendBaseMap({}, {}, 1, 2, out = std::vector<uint32_t>(4));
    EXPECT_THAT(out, testing::Each(0xFFFFFFFFu));
}

TEST(BaseMap, WalksTheSplatInFixedPointFromHalfAStepAndWrapsAtItsSides)
{
    // A 4 x 2 splat over one tile of an 8-pixel base map: half a texel a pixel, so each texel covers two pixels.
    std::vector<uint32_t> texels(8);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = (i + 1) * 25; // red only
    const SplatSampler splat = MakeSplatSampler(texels, 4, 2, {1, 2, 8});
    EXPECT_EQ(splat.xStep, 0x8000u);
    EXPECT_EQ(splat.yStep, 0x8000u);
    EXPECT_EQ(splat.startY, 0x4000u);

    const std::vector<uint8_t> full(4 * 4, 255);
    std::vector<uint32_t> out(64);
    BlendBaseMap(std::span(&splat, 1), full, 4, 8, out);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint32_t texel = texels[(y / 2 % 2) * 4 + x / 2];
            EXPECT_EQ(out[y * 8 + x], texel * 255 >> 8) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace Vorna

/*
 * Runs FitTexture2D over a table of square uploads and compares how many mip levels are left out
 * and what size remains. Each row aims at one rule: the levels a texture has, the largest side the
 * card takes, its video memory, or the block size of a compressed format.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFit.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

TEST(TextureFit, SkipsDropsAndScales)
{
    using enum TextureFormat;
    // The row with the share works out like this: 4096 x 4096 x 4 bytes is 64 MB, and a third more
    // for the mip levels makes 85. Without the top level about 21 MB remain, which is under 25.
    const struct {
        const char* what;
        int32_t side;
        TextureFormat format;
        int32_t mipCount, skipLevels, maxTextureSize;
        float videoMemoryMB;
        TextureFit expected;
    } cases[] = {
        {"fits", 256, RGBA32, 9, 0, 1024, 64, {0, 256, 256}},
        {"skips no more levels than it has", 256, RGBA32, 2, 5, 1024, 64, {1, 128, 128}},
        {"too wide, drops a level", 2048, RGBA32, 12, 0, 1024, 512, {1, 1024, 1024}},
        {"too wide without levels, is scaled", 2048, RGBA32, 1, 0, 1024, 512, {0, 1024, 1024}},
        {"85 MB against a share of 25", 4096, RGBA32, 13, 0, 4096, 64, {1, 2048, 2048}},
        {"no memory left at all", 256, RGBA32, 9, 0, 4096, 0, {4, 16, 16}},
        {"DXT keeps a whole block", 64, DXT1, 7, 5, 1024, 64, {4, 4, 4}},
    };
    for (const auto& test : cases) {
        const Texture2DUpload upload{.width = test.side,
                                     .height = test.side,
                                     .format = test.format,
                                     .mipCount = test.mipCount,
                                     .skipLevels = test.skipLevels};
        const GraphicsCaps caps{.videoMemoryMB = test.videoMemoryMB, .maxTextureSize = test.maxTextureSize};
        EXPECT_EQ(FitTexture2D(upload, test.format, caps, {}), test.expected) << test.what;
    }
}

} // namespace
} // namespace Vorna

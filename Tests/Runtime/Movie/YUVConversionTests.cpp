/*
 * Feeds small synthetic planes to ConvertYUVFrame and WidenPictureEdges and compares single bytes
 * of the resulting four-byte pixels. Buffers start out filled with a known value, so that a write
 * in the wrong place shows as clearly as a missing one. Expected colours are worked out by hand
 * from the integer formula, and picture rows are expected in reverse order in the buffer.
 */
#include "Runtime/Movie/YUVConversion.h"

#include <gmock/gmock.h>

#include <array>
#include <vector>

namespace Vorna {
namespace {

constexpr uint8_t kUntouched = 0xEE;

/// Planes of one colour, sized for a picture at the origin, and a buffer with a guard of untouched bytes behind it.
struct FlatFrame {
    FlatFrame(int32_t width, int32_t height, uint8_t y, uint8_t u, uint8_t v, int32_t rowLength, int32_t rowCount)
        : luma(static_cast<size_t>(width * height), y),
          blue(static_cast<size_t>((width + 1) / 2 * ((height + 1) / 2)), u),
          red(blue.size(), v),
          rowLength(rowLength),
          rowCount(rowCount),
          memory(VideoFrameBuffer::CalculateSize(rowLength, rowCount) + kGuard, kUntouched)
    {
        // Chroma sides are halved and rounded up, so a picture 3 wide and 3 high has 2 x 2 samples
        // in each chroma plane.
        const int32_t chromaWidth = (width + 1) / 2;
        frame = {.luma = {luma, width, height, width},
                 .blueDifference = {blue, chromaWidth, (height + 1) / 2, chromaWidth},
                 .redDifference = {red, chromaWidth, (height + 1) / 2, chromaWidth},
                 .pictureWidth = width,
                 .pictureHeight = height};
    }

    // The buffer handed out ends before the guard, so a write past its end lands in bytes that a
    // test can check.
    VideoFrameBuffer Buffer() { return {{memory.data(), memory.size() - kGuard}, rowLength, rowCount}; }
    std::array<uint8_t, 4> Pixel(int32_t x, int32_t row)
    {
        const uint8_t* pixel = Buffer().Row(row) + x * 4;
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    static constexpr size_t kGuard = 64;
    // Keep blue ahead of red: members are built in the order of their declaration, and red takes
    // its size from blue.
    std::vector<uint8_t> luma, blue, red;
    int32_t rowLength, rowCount;
    std::vector<uint8_t> memory;
    YUVFrame frame;
};

TEST(ConvertYUVFrame, GivesTheStudioRangeColoursWithoutRoundingTheLuma)
{
    struct Case {
        uint8_t y, u, v;
        std::array<uint8_t, 3> rgb;
    };
    // Luma is cut, not rounded: 235 gives 298 * 219 >> 8 = 254. 255 gives 278 and is clamped. Luma
    // below 16 stays negative until the chroma is added: 298 * -16 >> 8 = -19 brings a red term of
    // about 203 down to 184.
    constexpr Case kCases[] = {
        {16, 128, 128, {0, 0, 0}},
        {235, 128, 128, {254, 254, 254}},
        {255, 128, 128, {255, 255, 255}},
        {0, 128, 255, {184, 0, 0}},
        // 298 * 110 >> 8 = 128; the chroma terms of U = 255 and V = 0: blue +256, red -204, green -50 and +104.
        {126, 255, 0, {0, 182, 255}},
    };
    for (const Case& c : kCases) {
        FlatFrame flat(2, 2, c.y, c.u, c.v, 2, 2);
        ASSERT_TRUE(ConvertYUVFrame(flat.frame, flat.Buffer()));
        // One chroma sample serves all four pixels of this picture. The first byte of a pixel
        // keeps its old value; the colour goes into the three bytes behind it.
        for (const auto [x, row] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            EXPECT_THAT(flat.Pixel(x, row), testing::ElementsAre(kUntouched, c.rgb[0], c.rgb[1], c.rgb[2]))
                << "Y " << int{c.y} << " U " << int{c.u} << " V " << int{c.v};
    }
}

TEST(ConvertYUVFrame, PutsTheTopRowLastAndReadsThePictureRectangle)
{
    // Luma rows 10, 20, 30, 40 of a 4 x 6 plane; the picture is the 2 x 2 square at (2, 2).
    std::vector<uint8_t> luma(24);
    // Row y holds 16 + 20 * y, so the picture's two rows hold 56 and 76, and reading any other row
    // would give another result.
    for (int32_t y = 0; y < 6; ++y)
        std::fill_n(luma.begin() + y * 4, 4, static_cast<uint8_t>(16 + 20 * y));
    const std::vector<uint8_t> chroma(6, 128);
    std::vector<uint8_t> memory(VideoFrameBuffer::CalculateSize(2, 2), kUntouched);
    const VideoFrameBuffer buffer{memory, 2, 2};
    for (const ptrdiff_t stride : {4, -4}) {
        // With a negative stride the plane's first row lies at the end of its bytes.
        std::vector<uint8_t> stored = luma;
        // Three swaps mirror the six rows: 0 with 5, 1 with 4, 2 with 3. Chroma holds one value
        // throughout and needs no mirroring.
        if (stride < 0)
            for (int32_t y = 0; y < 3; ++y)
                std::swap_ranges(stored.begin() + y * 4, stored.begin() + y * 4 + 4, stored.begin() + (5 - y) * 4);
        const YUVFrame frame{.luma = {stored, 4, 6, stride},
                             .blueDifference = {chroma, 2, 3, stride / 2},
                             .redDifference = {chroma, 2, 3, stride / 2},
                             .pictureX = 2,
                             .pictureY = 2,
                             .pictureWidth = 2,
                             .pictureHeight = 2};
        ASSERT_TRUE(ConvertYUVFrame(frame, buffer));
        // Luma 56 (picture row 0) gives 298 * 40 >> 8 = 46; luma 76 gives 69.
        EXPECT_EQ(buffer.Row(1)[1], 46) << stride;
        // Index 5 is the first colour byte of the second pixel (4 + 1), so the two checks cover
        // both rows and both columns.
        EXPECT_EQ(buffer.Row(0)[5], 69) << stride;
    }
}

TEST(ConvertYUVFrame, WritesOddEdgesOnlyWhereTheBufferHasRoom)
{
    struct Case {
        int32_t width, height, rowLength, rowCount;
    };
    // An odd side writes the column to its right and the spare row; a one-pixel-wide picture has no column to spare.
    for (const Case c : {Case{3, 3, 4, 4}, Case{1, 5, 1, 6}, Case{1, 1, 1, 1}}) {
        FlatFrame flat(c.width, c.height, 235, 128, 128, c.rowLength, c.rowCount);
        ASSERT_TRUE(ConvertYUVFrame(flat.frame, flat.Buffer()));
        const int32_t writtenColumns = std::min(c.width + 1, c.rowLength);
        // Row -1 is the spare row in front of row 0 and is expected to be written in each case.
        // For 3 x 3 in a 4 x 4 buffer, rows -1 to 2 are written in all four columns and row 3
        // stays untouched.
        for (int32_t row = -1; row < c.rowCount; ++row) {
            for (int32_t x = 0; x < c.rowLength; ++x) {
                const bool written = row < c.height && x < writtenColumns;
                EXPECT_EQ(flat.Pixel(x, row)[1], written ? 254 : kUntouched)
                    << c.width << " x " << c.height << " at " << x << ", " << row;
            }
        }
        EXPECT_THAT(std::span(flat.memory).last(FlatFrame::kGuard), testing::Each(kUntouched));
    }
}

TEST(ConvertYUVFrame, RefusesFramesThatItsPlanesOrBufferCannotHold)
{
    FlatFrame flat(4, 4, 100, 128, 128, 4, 4);
    YUVFrame noChroma = flat.frame;
    noChroma.blueDifference = {};
    // Starting at column 1, a picture 4 wide would need five columns of a plane that has four.
    YUVFrame outside = flat.frame;
    outside.pictureX = 1;
    FlatFrame small(4, 4, 100, 128, 128, 3, 4);
    for (const auto& [frame, buffer] :
         {std::pair{noChroma, flat.Buffer()}, {outside, flat.Buffer()}, {small.frame, small.Buffer()}}) {
        EXPECT_FALSE(ConvertYUVFrame(frame, buffer));
        // A refusal must come before the first write: the caller's buffer stays as it was.
        EXPECT_THAT(buffer.bytes, testing::Each(kUntouched));
    }
}

TEST(WidenPictureEdges, CopiesTheLastRowUpAndTheLastColumnRight)
{
    // A 321 x 241 picture in a 512 x 256 texture: the buffer is 322 x 242.
    constexpr int32_t kWidth = 321, kHeight = 241, kRowLength = 322, kRowCount = 242;
    std::vector<uint8_t> memory(VideoFrameBuffer::CalculateSize(kRowLength, kRowCount));
    const VideoFrameBuffer buffer{memory, kRowLength, kRowCount};
    for (int32_t row = 0; row < kHeight; ++row)
        for (int32_t x = 0; x < kWidth; ++x)
            buffer.Row(row)[x * 4 + 1] = static_cast<uint8_t>(row + x);
    WidenPictureEdges(buffer, kWidth, kHeight);
    for (int32_t x = 0; x < kWidth; ++x)
        ASSERT_EQ(buffer.Row(kHeight)[x * 4 + 1], buffer.Row(kHeight - 1)[x * 4 + 1]);
    // The loop includes the added row, so the corner is checked too: it repeats the picture's last
    // pixel, 240 + 320 = 560, stored in a byte as 48.
    for (int32_t row = 0; row <= kHeight; ++row)
        ASSERT_EQ(buffer.Row(row)[kWidth * 4 + 1], buffer.Row(row)[(kWidth - 1) * 4 + 1]);

    // A 256 x 256 picture has neither.
    std::vector<uint8_t> full(VideoFrameBuffer::CalculateSize(256, 256), 7);
    WidenPictureEdges({full, 256, 256}, 256, 256);
    EXPECT_THAT(full, testing::Each(7));
}

} // namespace
} // namespace Vorna

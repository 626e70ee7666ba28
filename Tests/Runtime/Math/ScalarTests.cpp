/*
 * Fixes the edge behaviour of the small numeric helpers, colours and rectangles: halves, negative
 * input, values beyond the integer range, NaN and reversed limits. The comparisons are exact, so
 * even a slight change of rounding shows.
 */
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

TEST(Scalar, ConvertsEveryFloatToAnInteger)
{
    struct Case {
        float x;
        int32_t floor, rounded;
    };
    // Halves round away from zero, so -2.5 becomes -3. Values out of range stop at the nearest
    // limit and NaN becomes 0; a bare cast would be undefined for these.
    for (const auto [x, floor, rounded] : {Case{2.5f, 2, 3},
                                           {-2.5f, -3, -3},
                                           {-0.4f, -1, 0},
                                           {-2, -2, -2},
                                           {2, 2, 2},
                                           {1e20f, INT32_MAX, INT32_MAX},
                                           {-kInfinity, INT32_MIN, INT32_MIN},
                                           {NAN, 0, 0}}) {
        EXPECT_EQ(FloorfToInt(x), floor) << x;
        EXPECT_EQ(RoundfToInt(x), rounded) << x;
    }
    EXPECT_EQ(Roundf(-2.5f), -3);
}

TEST(Scalar, RepeatsAndReflectsOnBothSidesOfZero)
{
    EXPECT_EQ(Repeat(7, 3), 1);
    EXPECT_EQ(Repeat(-1, 3), 2);
    // Whole multiples below zero give 0 and not the length itself, so the result stays under the
    // length.
    EXPECT_EQ(Repeat(-1, 1), 0);
    EXPECT_EQ(Repeat(-100, 1), 0);
    // 0.5 lies half a unit below the range 1 to 3: repeating enters from the top at 2.5,
    // reflecting turns back to 1.5.
    EXPECT_EQ(RepeatRange(0.5f, 1, 3), 2.5f);
    EXPECT_EQ(PingPongRange(0.5f, 1, 3), 1.5f);
    EXPECT_EQ(PingPongRange(3.5f, 1, 3), 2.5f);
}

TEST(Scalar, ClampsAndEases)
{
    // With reversed limits the lower one, given first, wins.
    EXPECT_EQ(Clamp(5, 10, 0), 10);
    // 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625 of the way from 0 to 10.
    EXPECT_EQ(SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_EQ(SmoothStep(0, 10, -1), 0);
    EXPECT_EQ(SmoothStep(0, 10, 2), 10);
}

TEST(Scalar, FindsTheClosestPowerOfTwo)
{
    // A tie goes up, as with 3, 6 and 12. The power closest to INT32_MAX is 2 to the 31st, which
    // reads as INT32_MIN once cast to a signed integer.
    for (const auto [value, closest] :
         {std::pair{0, 0}, {1, 1}, {3, 4}, {5, 4}, {6, 8}, {12, 16}, {-5, 0}, {INT32_MAX, INT32_MIN}})
        EXPECT_EQ(static_cast<int32_t>(ClosestPowerOfTwo(value)), closest) << value;
}

TEST(Color, ConvertsBetweenFloatsAndBytes)
{
    // Channels are clamped first, 0.5 * 255 = 127.5 rounds up to 128, and NaN becomes 0.
    EXPECT_EQ(ColorRGBA32(ColorRGBA(1.5f, -1, 0.5f, NAN)), ColorRGBA32(255, 0, 128, 0));
    for (int byte = 0; byte < 256; ++byte) {
        const ColorRGBA32 color(byte, 255 - byte, 1, 200);
        EXPECT_EQ(ColorRGBA32(ColorRGBA(color)), color);
    }
    // Red sits in the lowest byte and alpha in the highest, where 0xf4 also sets the top bit.
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 0xf4).ToPacked(), 0xf4030201);
    EXPECT_EQ(ColorRGBA32::FromPacked(0xf4030201), ColorRGBA32(1, 2, 3, 0xf4));
}

TEST(Rect, IsHalfOpenAndClampsToTheOverlap)
{
    Rectf rect{1, 2, 4, 4};
    EXPECT_TRUE(rect.Contains(1, 2));
    EXPECT_FALSE(rect.Contains(5, 3));
    EXPECT_FALSE(rect.Contains(3, 6));

    // The rectangle spans 1 to 5 and 2 to 6, so the overlap is 3 to 5 and 2 to 5. Where there is
    // no overlap, as in the next clamp, the width becomes 0 and not negative.
    rect.Clamp({3, 0, 10, 5});
    EXPECT_EQ(rect, (Rectf{3, 2, 2, 3}));
    rect.Clamp({7, 0, 1, 10});
    EXPECT_EQ(rect, (Rectf{7, 2, 0, 3}));
}

} // namespace
} // namespace Vorna

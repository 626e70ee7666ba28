/*
 * Pins down how integers, floats, quaternions and animation curves are packed into bits, often to
 * the exact byte, since stored data depends on it. Values are packed, the fields or written bytes
 * checked, and then unpacked and compared with the input. The curve test goes through written
 * bytes as well, before it decompresses.
 */
#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Support/MathMatchers.h"

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::FloatEq;

TEST(PackedBitVector, IntegersAreByteExact)
{
    // Items are laid from the lowest bit up, at the width of the largest. 5, 3, 7 in three bits is
    // 5 + (3 << 3) + (7 << 6) = 0x1dd, stored as dd 01. All zeros take no bits, so only the count
    // brings them back.
    const struct {
        std::vector<uint32_t> values;
        int bitSize;
        Bytes bytes;
    } cases[] = {
        {{5, 3, 7}, 3, {0xdd, 0x01}},
        {{1, 2, 3, 4, 5}, 3, {0xd1, 0x58}},
        {{0, 0, 0}, 0, {}},
        {{256, 1}, 9, {0x00, 0x03, 0x00}},
        {{UINT32_MAX, 2}, 32, {0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0}},
    };
    for (const auto& [values, bitSize, bytes] : cases) {
        PackedBitVector packed;
        packed.PackInts(values);
        EXPECT_EQ(packed.m_BitSize, bitSize);
        EXPECT_EQ(packed.m_Data, bytes);
        EXPECT_EQ(packed.UnpackInts(), values);
    }
    // Two bytes of data are padded to four before the bit size follows.
    EXPECT_EQ(Write(PackedBitVector{3, 3, {0xdd, 1}}), (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 0xdd, 1, 0, 0, 3, 0, 0, 0}));
}

TEST(PackedBitVector, FloatsTruncateAndTakeBitsByTheirRange)
{
    PackedBitVectorFloat packed;
    // 0.5 of the range is 127.5 of 255 steps, which is cut to 127, or 0x7f.
    packed.PackFloats({{0, 0.5f, 1}}, 8);
    EXPECT_EQ(Write(packed),
              (Bytes{3, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0x7f, 0xff, 0, 8, 0, 0, 0}));
    EXPECT_THAT(packed.UnpackFloats(), ElementsAre(0, FloatEq(127 / 255.0f), 1));

    // Equal values have a range of zero, which must not turn into a division by zero.
    packed.PackFloats({{7, 7}}, 8);
    EXPECT_THAT(packed.UnpackFloats(), ElementsAre(7, 7));

    // Sixteen bits cover a range of one, and each doubling adds a bit: 4 takes 18, and 5 is
    // rounded up to 19. No range takes no bits, and the width stops at 32.
    for (const auto& [range, bitSize] : {std::pair{1.f, 16}, {4.f, 18}, {5.f, 19}, {0.5f, 15}, {0.f, 0}, {1e9f, 32}}) {
        packed.PackFloats({{2, 2 + range}}, 16, PackedBitVectorFloat::BitsPer::Unit);
        EXPECT_EQ(packed.m_BitSize, bitSize);
        EXPECT_THAT(packed.UnpackFloats(), ElementsAre(2, testing::FloatNear(2 + range, range * 1e-5f)));
    }
}

TEST(PackedBitVector, QuaternionsDropTheirLargestComponent)
{
    const std::vector<Quaternionf> values = {{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.3f, -0.9f, 0.1f, -0.3f}};
    PackedBitVectorQuat packed;
    packed.PackQuats(values);
    EXPECT_THAT(std::span(packed.m_Data).first(4), ElementsAre(0xfb, 0xf7, 0xdf, 0x7f));
    EXPECT_EQ(packed.m_Data[4] & 7, 0);
    EXPECT_THAT(packed.UnpackQuats(),
                ElementsAre(IsNear(values[0], 0.005f), IsNear(values[1], 0.005f), IsNear(values[2], 0.005f)));

    // The three stored components all read as -1, so their squares sum to 3 and the dropped one
    // would be the root of -2. It comes out as 0 instead.
    const PackedBitVectorQuat tooLong{1, {0, 0, 0, 0}};
    EXPECT_THAT(tooLong.UnpackQuats(), ElementsAre(Quaternionf(0, -1, -1, -1)));
}

TEST(CompressedAnimationCurve, KeepsKeysToAHundredthOfASecond)
{
    const Quaternionf turn(0.6f, 0, 0, 0.8f), steep(1, 0, 1, 0), flat(0, 0, 0, 0);
    for (const Quaternionf& outSlope : {steep, flat}) {
        QuaternionCurve source{.path = "Hip/Leg"};
        source.curve.Edit() = {{{-1}, {-0.667f, turn, steep, outSlope}, {0}}, InfinityMode::PingPong};

        CompressedAnimationCurve stored;
        ASSERT_TRUE(ReadFast(stored, Write(CompressedAnimationCurve::CompressQuatCurve(source))));
        // Times are steps in hundredths from the key before, the first counting as zero: 0.333
        // becomes 33 and 0.667 becomes 67. The curve therefore restarts at 0, and its second key
        // lies at 0.33.
        EXPECT_THAT(stored.m_Times.UnpackInts(), ElementsAre(0, 33, 67));
        // Three keys of four floats make 12 when the slopes in and out are equal, and 24 when any
        // differ. Hence 11 is refused below.
        EXPECT_EQ(stored.m_Slopes.m_NumItems, outSlope == steep ? 12u : 24u);

        const QuaternionCurve result = stored.DecompressQuatCurve().value();
        EXPECT_EQ(result.path, "Hip/Leg");
        EXPECT_EQ(result.curve.GetPreInfinityAsWrapMode(), CurveWrapMode::PingPong);
        EXPECT_THAT(result.curve.GetKey(1), IsNear(Keyframe<Quaternionf>{0.33f, turn, steep, outSlope}, 0.004f));

        stored.m_Slopes.m_NumItems = 11;
        EXPECT_FALSE(stored.DecompressQuatCurve());
    }
}

} // namespace
} // namespace Vorna

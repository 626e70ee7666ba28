/*
 * Pins down the exact bit layout of BitStream, and of strings encoded on it, by comparing byte
 * images and then reading the values back. Writing appends at the end while reading moves its own
 * offset from the start, so a test can write and then read through one stream. Reads return false
 * when the bits run out, and several tests put a known value in the output first to show that a
 * failed read leaves it alone. Expected bytes are spelled out as shifts, so that the place of
 * every bit can be followed by hand.
 */
#include "Platform/NetworkKit/BitStream.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vorna::NetworkKit;

namespace {

// Copies whole bytes, including a partly filled last one, so a comparison also demands that the
// unused low bits of that byte are zero.
std::vector<uint8_t> BytesOf(const BitStream& stream)
{
    return {stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()};
}

} // namespace

TEST(BitStream, PutsBitZeroAtTheTopOfByteZeroAndTakesValuesLowByteFirst)
{
    BitStream stream;
    stream.Write1();
    stream.Write0();
    stream.Write(uint16_t{0xA1B2});
    // 1, 0, then 0xB2 = 1011 0010 and 0xA1 = 1010 0001, shifted two bits on.
    EXPECT_EQ(BytesOf(stream), (std::vector<uint8_t>{0x80 | 0xB2 >> 2, (0xB2 & 3) << 6 | 0xA1 >> 2, (0xA1 & 3) << 6}));
    // Two single bits and sixteen of the value. The third byte holds just the last two, 01, and is
    // therefore 0x40.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 18u);
}

TEST(BitStream, TakesTheLowBitsOfAShortLastByte)
{
    // 14 bits of 0x3ABC: all of 0xBC, then the low six bits of 0x3A (11 1010), top first.
    const uint16_t value = 0x3ABC;
    BitStream stream;
    // The cast hands over the value as it lies in memory, BC then 3A, which holds on a
    // little-endian machine.
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), 14);
    // The six bits 11 1010 move to the top of the second byte, which gives 1110 1000, or 0xE8.
    EXPECT_EQ(BytesOf(stream), (std::vector<uint8_t>{0xBC, 0x3A << 2}));

    uint16_t read = 0;
    ASSERT_TRUE(stream.ReadBits(reinterpret_cast<uint8_t*>(&read), 14));
    EXPECT_EQ(read, 0x3ABC);
}

TEST(BitStream, ABorrowingStreamEndsAtItsBitCountAndWritesOnAClearByte)
{
    // Ten bits of these bytes are the stream's; the low six of the second byte are not.
    const uint8_t bytes[] = {0xA5, 0xFF};
    BitStream stream(bytes, 10);
    // The same pointer comes back, so the stream reads the caller's array in place.
    EXPECT_EQ(stream.GetData(), bytes);
    uint8_t first = 0;
    uint8_t rest = 0;
    ASSERT_TRUE(stream.Read(first));
    ASSERT_TRUE(stream.ReadBits(&rest, 2));
    EXPECT_EQ(first, 0xA5);
    EXPECT_EQ(rest, 3);
    bool past = false;
    EXPECT_FALSE(stream.ReadBit(past));

    // The write must leave the borrowed array alone and still not inherit its leftover bits: the
    // second byte keeps its own 11, takes the new 0 and ends in zeros, 0xC0, while the array stays
    // 0xFF.
    stream.Write0();
    EXPECT_EQ(BytesOf(stream), (std::vector<uint8_t>{0xA5, 0xC0}));
    EXPECT_EQ(bytes[1], 0xFF);
}

TEST(BitStream, AFailedReadConsumesNothing)
{
    BitStream stream;
    stream.Write(uint8_t{0x5A});
    stream.Write1();
    // Nine bits are there and sixteen are asked for. The old value and the zero offset show that
    // nothing was stored or skipped, so the narrower reads below still find everything.
    uint16_t wide = 0x1234;
    EXPECT_FALSE(stream.Read(wide));
    EXPECT_EQ(wide, 0x1234);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    uint8_t narrow = 0;
    bool bit = false;
    ASSERT_TRUE(stream.Read(narrow));
    ASSERT_TRUE(stream.ReadBit(bit));
    EXPECT_EQ(narrow, 0x5A);
    EXPECT_TRUE(bit);
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_FALSE(stream.IgnoreBits(1));
}

TEST(BitStream, CarriesValuesOfEveryKindOffTheByteBoundary)
{
    BitStream stream;
    // One leading bit pushes all that follows off the byte boundary.
    stream.Write1();
    stream.Write(int32_t{-123456});
    stream.Write(2.5f);
    const uint8_t bytes[3] = {1, 2, 3};
    stream.WriteBytes(bytes, 3);
    for (const uint32_t packed : {0u, 0x7Fu, 0x1234u, 0xFFFFFFFFu})
        stream.WriteCompressed(packed);

    // The length is given in whole bytes, so this reader could also see the padding after the last
    // value; the test reads back just what was written.
    BitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
    bool bit = false;
    int32_t integer = 0;
    float number = 0;
    uint8_t read[3] = {};
    ASSERT_TRUE(reader.ReadBit(bit) && reader.Read(integer) && reader.Read(number) && reader.ReadBytes(read, 3));
    EXPECT_EQ(integer, -123456);
    EXPECT_EQ(number, 2.5f);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 3), (std::vector<uint8_t>{1, 2, 3}));
    for (const uint32_t packed : {0u, 0x7Fu, 0x1234u, 0xFFFFFFFFu}) {
        // Starts at 1 so that a read which stores nothing is caught when 0 is expected.
        uint32_t value = 1;
        ASSERT_TRUE(reader.ReadCompressed(value));
        EXPECT_EQ(value, packed);
    }
}

TEST(BitStream, WritesAndReadsRunsOfBitsAtEveryOffsetAsSingleBitsWould)
{
    // Each run of whole bytes and a short last byte, from every offset in a byte, must land where writing its bits
    // one by one (each byte top bit first, the short byte's low bits only) puts them, and read back unchanged.
    const uint8_t input[] = {0xA5, 0x3C, 0xFF, 0x01, 0x80, 0x5A};
    for (size_t offset = 0; offset < 8; ++offset) {
        for (const size_t bitCount : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 23u, 33u, 48u}) {
            BitStream runs;
            BitStream singles;
            for (size_t i = 0; i < offset; ++i) {
                runs.Write1();
                singles.Write1();
            }
            runs.WriteBits(input, bitCount);
            for (size_t bit = 0; bit < bitCount; ++bit) {
                // A short last byte counts its bits from its own width. With 9 bits, bit 8 gives
                // byteBits = 9 - 8 = 1 and a shift of 0, so the lowest bit of input[1] is taken.
                const size_t byteBits = std::min<size_t>(bitCount - bit / 8 * 8, 8);
                singles.WriteBit(((input[bit / 8] >> (byteBits - 1 - bit % 8)) & 1) != 0);
            }
            // A closing 1 shows exactly where the run ended: a run that is too long, too short or
            // leaves stray bits behind would move or change it.
            runs.Write1();
            singles.Write1();
            ASSERT_EQ(BytesOf(runs), BytesOf(singles)) << offset << " + " << bitCount;
            ASSERT_EQ(runs.GetNumberOfBitsUsed(), offset + bitCount + 1);

            uint8_t read[sizeof input] = {};
            ASSERT_TRUE(runs.IgnoreBits(offset) && runs.ReadBits(read, bitCount));
            for (size_t i = 0; i < bitCount / 8; ++i)
                EXPECT_EQ(read[i], input[i]) << offset << " + " << bitCount;
            // For 23 bits the remainder is 7 and the mask 0x7F, so the third byte, 0xFF, must read
            // back as 0x7F.
            if (bitCount % 8 != 0)
                EXPECT_EQ(read[bitCount / 8], input[bitCount / 8] & ((1u << bitCount % 8) - 1));
            bool last = false;
            EXPECT_TRUE(runs.ReadBit(last) && last);
        }
    }
}

TEST(BitStream, PacksSmallIntegersIntoFewerBits)
{
    BitStream small;
    small.WriteCompressed(5);
    BitStream large;
    large.WriteCompressed(0x01000000);
    // The small value costs 12 bits in place of 32, while one with its top byte in use costs a bit
    // more than it would uncompressed.
    EXPECT_EQ(small.GetNumberOfBitsUsed(), 4u + 8u);
    EXPECT_EQ(large.GetNumberOfBitsUsed(), 1u + 32u);
}

TEST(BitStream, AppendsAnotherStreamBitForBit)
{
    BitStream inner;
    inner.Write1();
    inner.Write0();
    inner.Write1();
    BitStream outer;
    outer.Write0();
    // Takes over the three used bits, not the whole byte that holds them: 0 followed by 101 is
    // 0101, or 0x50.
    outer.WriteBytes(inner);
    EXPECT_EQ(outer.GetNumberOfBitsUsed(), 4u);
    EXPECT_EQ(BytesOf(outer), std::vector<uint8_t>{0x50});
}

TEST(BitStreamStrings, KeepAtMostOneByteLessThanTheLimit)
{
    const std::string longText(5000, 'x');
    BitStream stream;
    EncodeString(longText, kScriptStringCharacterLimit, stream);
    // A second string right behind the first shows that the stored count matches the shortened
    // text; a count of 5000 would swallow this one.
    EncodeString("short", kScriptStringCharacterLimit, stream);
    std::string first, second;
    ASSERT_TRUE(DecodeString(first, kScriptStringCharacterLimit, stream));
    ASSERT_TRUE(DecodeString(second, kScriptStringCharacterLimit, stream));
    EXPECT_EQ(first, longText.substr(0, 4095));
    EXPECT_EQ(second, "short");
}

TEST(BitStreamStrings, RefuseACountPastTheLimitOrTheEnd)
{
    BitStream overLimit;
    EncodeString("abcdef", 100, overLimit);
    BitStream truncated;
    truncated.WriteCompressed(50);
    truncated.Write(uint8_t{'a'});
    // The first stream holds six characters against a limit of 4; the second claims 50 and has
    // one. Both counts can be read, so the offset has to go back to 0 after the refusal.
    for (const auto& [stream, limit] : {std::pair{&overLimit, 4u}, std::pair{&truncated, 4096u}}) {
        std::string text = "kept";
        EXPECT_FALSE(DecodeString(text, limit, *stream));
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(stream->GetReadOffset(), 0u);
    }
}

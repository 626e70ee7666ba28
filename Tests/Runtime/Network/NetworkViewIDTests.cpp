/*
 * Pins down the wire form of view ids bit by bit, along with their text and equality. Most tests
 * write an id into a bit stream, then look at the bits or read them back into an id that starts
 * with another value, so that an untouched result is noticed. The edges covered are the switch
 * from short to long form, streams that end early, a reserved form and ids too large to send.
 */
#include "Platform/NetworkKit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using NetworkKit::BitStream;

// Scene alone leaves the prefix at 0, so other prefixes have to be set afterwards.
NetworkViewID SceneWithPrefix(uint32_t id, int32_t prefix)
{
    NetworkViewID viewID = NetworkViewID::Scene(id);
    viewID.SetLevelPrefix(prefix);
    return viewID;
}

/// The bits of the stream in stream order, as '0' and '1'.
std::string BitsOf(const BitStream& stream)
{
    std::string bits;
    // Bits run from the top of a byte down: bit 9 is in byte 1, shifted right by 6.
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += (stream.GetData()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return bits;
}

// The short form has one bit for the size and one for the kind, which leaves fourteen. An
// allocated id may fill them all, up to 16383; a scene id gets ten, up to 1023, next to a prefix
// of four, up to 15. Going past either scene limit is enough to need the long form.
TEST(NetworkViewID, TakesSixteenBitsUpToTheShortLimitsAndThirtyTwoBeyond)
{
    const struct {
        NetworkViewID id;
        size_t bits;
    } cases[] = {
        {NetworkViewID::Unassigned(), 16},
        {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated(NetworkViewID::kMaxAllocatedID), 32},
        {SceneWithPrefix(1023, 15), 16},
        {SceneWithPrefix(1023, 16), 32},
        {SceneWithPrefix(1024, 0), 32},
        {SceneWithPrefix(NetworkViewID::kMaxSceneID, NetworkViewID::kMaxLevelPrefix), 32},
    };
    for (const auto& [id, bits] : cases) {
        BitStream stream;
        id.Write(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), bits) << id.ToString();
        // Not equal to any id in the table, so a Read that did nothing could not pass.
        NetworkViewID read = NetworkViewID::Allocated(99);
        EXPECT_TRUE(read.Read(stream)) << id.ToString();
        EXPECT_EQ(read, id) << id.ToString();
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

// Expects literal bits, because a round trip alone would also pass if writing and reading changed
// together. The number 0x2A5 is 10 10100101 in binary, so 10100101 goes out before 000010.
TEST(NetworkViewID, LaysOutSizeTypeAndNumbersInTheKitsBitOrder)
{
    BitStream stream;
    NetworkViewID::Unassigned().Write(stream);
    // Short form, allocated, fourteen zero bits.
    EXPECT_EQ(BitsOf(stream), "0100000000000000");

    stream.Reset();
    NetworkViewID::Allocated(0x2A5).Write(stream);
    // The number's low byte first, then its high six bits.
    EXPECT_EQ(BitsOf(stream), "01"
                              "10100101"
                              "000010");

    stream.Reset();
    SceneWithPrefix(7, 2).Write(stream);
    // Short form, scene, prefix in four bits, id in ten: low byte, then the two high bits.
    EXPECT_EQ(BitsOf(stream), "00"
                              "0010"
                              "00000111"
                              "00");

    stream.Reset();
    NetworkViewID::Allocated(16384).Write(stream);
    // A first 1 means not short, a 0 after it means the 32-bit form, and the last 1 means
    // allocated. That leaves 29 bits for the number.
    EXPECT_EQ(BitsOf(stream).substr(0, 3), "101");
}

// One byte and a 32-bit id make five bytes with nothing after them, so a reader that needed more
// bits than the id has would fail here.
TEST(NetworkViewID, ReadsALongIdThatEndsTheMessage)
{
    BitStream stream;
    stream.Write(uint8_t(71));
    NetworkViewID::Allocated(70000).Write(stream);
    BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed(), true);
    uint8_t message = 0;
    ASSERT_TRUE(received.Read(message));
    NetworkViewID id;
    EXPECT_TRUE(id.Read(received));
    EXPECT_EQ(id, NetworkViewID::Allocated(70000));
}

// Id 5 takes two bytes, of which one arrives; 70000 takes four, of which three arrive. Read must
// fail and also clear the id, so that a caller does not go on with the old value.
TEST(NetworkViewID, FailsUnassignedOnAStreamThatEndsInsideTheId)
{
    for (const NetworkViewID& written : {NetworkViewID::Allocated(5), NetworkViewID::Allocated(70000)}) {
        BitStream stream;
        written.Write(stream);
        // Only the whole bytes less one arrive.
        BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed() - 1, true);
        NetworkViewID id = NetworkViewID::Allocated(3);
        EXPECT_FALSE(id.Read(received)) << written.ToString();
        EXPECT_TRUE(id.IsUnassigned());
    }
}

// Two set bits and the kind bit announce the reserved form, here 64 bits in all. Read takes those
// three bits and stops, so the rest is still unread and the number is 0. With 32 bits in the
// stream the same start fails.
TEST(NetworkViewID, TakesTheReservedLongestFormAsTheZeroIdOfItsType)
{
    for (const bool isAllocated : {true, false}) {
        BitStream stream;
        stream.Write1();
        stream.Write1();
        stream.WriteBit(isAllocated);
        for (int i = 0; i < 61; ++i)
            stream.Write1();
        NetworkViewID id = NetworkViewID::Allocated(3);
        EXPECT_TRUE(id.Read(stream));
        EXPECT_EQ(id.GetID(), 0u);
        EXPECT_EQ(id.IsSceneID(), !isAllocated);
        EXPECT_EQ(stream.GetReadOffset(), 3u);

        BitStream shortStream;
        for (int i = 0; i < 32; ++i)
            shortStream.Write1();
        EXPECT_FALSE(id.Read(shortStream));
    }
}

// An id that does not fit is replaced as a whole, not cut down to the bits available, which could
// turn it into another valid id. The three cases exceed one limit each.
TEST(NetworkViewID, WritesAnIdBeyondTheWireLimitsAsUnassigned)
{
    for (const NetworkViewID& id :
         {NetworkViewID::Allocated(NetworkViewID::kMaxAllocatedID + 1),
          SceneWithPrefix(NetworkViewID::kMaxSceneID + 1, 0), SceneWithPrefix(1, NetworkViewID::kMaxLevelPrefix + 1)}) {
        EXPECT_FALSE(id.HasWireForm());
        BitStream stream;
        id.Write(stream);
        NetworkViewID read = NetworkViewID::Allocated(3);
        EXPECT_TRUE(read.Read(stream));
        EXPECT_TRUE(read.IsUnassigned()) << id.ToString();
    }
}

// Log checks elsewhere compare with this exact text, so a change of wording here breaks them too.
TEST(NetworkViewID, NamesItsKindAndNumbers)
{
    EXPECT_EQ(SceneWithPrefix(7, 2).ToString(), "SceneID: 7 Level Prefix: 2");
    EXPECT_EQ(NetworkViewID::Allocated(12).ToString(), "AllocatedID: 12");
}

// Each pair that differs does so in one field: first the kind with the same number, then the
// prefix with the same scene id.
TEST(NetworkViewID, ComparesAllThreeFields)
{
    EXPECT_NE(NetworkViewID::Scene(3), NetworkViewID::Allocated(3));
    EXPECT_NE(SceneWithPrefix(3, 1), NetworkViewID::Scene(3));
    EXPECT_EQ(SceneWithPrefix(3, 1), SceneWithPrefix(3, 1));
}

} // namespace
} // namespace Vorna

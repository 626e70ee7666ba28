/*
 * Serializes values through BitStreamPacker and checks the bits used, the change flag and the
 * record of values left for the next message. The same Serialize calls write or read, depending on
 * the packer's last constructor argument. A packer that is given a previous record sends a value
 * only if it differs from that record, and builds the next record as it goes. Sender and receiver
 * must therefore start from equal records and name their values in the same order.
 */
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vorna;
using NetworkKit::BitStream;

namespace {

/// Every kind of value a message carries, in the order the tests serialize them.
struct Values {
    bool flag = false;
    int8_t tiny = 0;
    int16_t small = 0;
    int32_t number = 0;
    float speed = 0;
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 0};
    NetworkViewID view;
    std::string name;

    // Serves both directions: a writing packer reads the members, a reading one fills them.
    // Changing the order here changes it for both sides at once.
    void SerializeWith(BitStreamPacker& packer, float maximumDelta)
    {
        packer.Serialize(flag);
        packer.Serialize(tiny);
        packer.Serialize(small);
        packer.Serialize(number);
        packer.Serialize(speed, maximumDelta);
        packer.Serialize(position, maximumDelta);
        packer.Serialize(rotation, maximumDelta);
        packer.Serialize(view);
        packer.Serialize(name);
    }
};

Values Sample()
{
    Values values;
    values.flag = true;
    values.tiny = -3;
    values.small = 1234;
    values.number = -70000;
    values.speed = 2.5f;
    values.position = {1, 2, 3};
    values.rotation = {0, 0, 0.6f, 0.8f};
    values.view = NetworkViewID::Allocated(51);
    values.name = "wizard";
    return values;
}

/// Writes one float against a previous record; returns whether it counted as changed, and updates the record.
bool SendFloat(float value, float maximumDelta, std::vector<uint8_t>& record)
{
    BitStream stream;
    std::vector<uint8_t> next;
    BitStreamPacker packer(stream, &next, record.data(), static_cast<int32_t>(record.size()), false);
    packer.Serialize(value, maximumDelta);
    // The new record replaces the old one even when nothing was sent, so successive calls behave
    // like successive messages to one receiver.
    record = next;
    return packer.HasChanged();
}

} // namespace

TEST(BitStreamPacker, AgainstAnEmptyRecordSendsExactlyTheValuesThatAreNotZero)
{
    BitStream zeros;
    std::vector<uint8_t> zeroRecord;
    Values nothing;
    BitStreamPacker zeroPacker(zeros, &zeroRecord, nullptr, 0, false);
    nothing.SerializeWith(zeroPacker, 0.01f);
    // A bool is its bit; each number, component, the view id and the string one unchanged bit.
    EXPECT_EQ(zeros.GetNumberOfBitsUsed(), 1u + 3u + 1u + 3u + 4u + 1u + 1u);
    EXPECT_FALSE(zeroPacker.HasChanged());

    BitStream some;
    std::vector<uint8_t> record;
    BitStreamPacker packer(some, &record, nullptr, 0, false);
    int32_t number = 5;
    float still = 0;
    uint8_t byte = 7;
    NetworkViewID view = NetworkViewID::Allocated(3);
    packer.Serialize(number);
    packer.Serialize(still, 0.5f);
    packer.Serialize(byte);
    packer.Serialize(view);
    // A changed value costs its change bit plus its full width: 33 bits for the number, 9 for the
    // byte and 17 for the view id. The zero float costs its bit alone, which makes 60 in all.
    EXPECT_EQ(some.GetNumberOfBitsUsed(), (1u + 32u) + 1u + (1u + 8u) + (1u + 16u));
    EXPECT_TRUE(packer.HasChanged());
    // The record also holds the float that was not sent, and its sizes differ from those in the
    // stream: the view id takes 12 bytes here but 16 bits there.
    EXPECT_EQ(record.size(), 4u + 4u + 1u + 12u);
}

TEST(BitStreamPacker, SendsAFloatOnceItsDriftAddsUpToTheMaximumDifference)
{
    std::vector<uint8_t> record;
    SendFloat(0, 1, record);
    // An unsent value leaves the old one in the record. After 0.4 and 0.8 the record still says 0,
    // so 1.2 differs by 1.2 and goes out; measured from 0.8 the step would be just 0.4.
    EXPECT_FALSE(SendFloat(0.4f, 1, record));
    EXPECT_FALSE(SendFloat(0.8f, 1, record));
    EXPECT_TRUE(SendFloat(1.2f, 1, record)) << "measured from the last value sent, not the last one seen";
}

TEST(BitStreamPacker, CountsEveryFloatAsChangedWithoutAMaximumDifferenceOrWithNaN)
{
    std::vector<uint8_t> record;
    SendFloat(2, 0, record);
    EXPECT_TRUE(SendFloat(2, 0, record));
    // Comparisons with NaN are false, so a check that sends only when the difference reaches the
    // maximum would hold NaN back for good.
    EXPECT_TRUE(SendFloat(std::numeric_limits<float>::quiet_NaN(), 1, record));
}

TEST(BitStreamPacker, WritesABoolAsOneBitWhateverItsHistory)
{
    for (const bool delta : {false, true}) {
        for (const bool value : {false, true}) {
            const uint8_t previous = 1;
            BitStream stream;
            std::vector<uint8_t> record;
            BitStreamPacker packer =
                delta ? BitStreamPacker(stream, &record, &previous, 1, false) : BitStreamPacker(stream, false);
            bool written = value;
            packer.Serialize(written);
            EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u);
            // Without a record each write counts as changed. Against the previous value 1, only
            // false does.
            EXPECT_EQ(packer.HasChanged(), !delta || !value) << "delta " << delta << " value " << value;
        }
    }
}

TEST(BitStreamPacker, SendsAStringOnlyWhenItChangedAndCutsItAt4095Bytes)
{
    std::vector<uint8_t> record;
    {
        BitStream first;
        BitStreamPacker packer(first, &record, nullptr, 0, false);
        std::string name = "wizard";
        packer.Serialize(name);
        // The bound is one change bit and six characters; whatever else the string's encoding adds
        // is left open.
        EXPECT_GT(first.GetNumberOfBitsUsed(), 1u + 6u * 8u);
    }
    BitStream same;
    std::vector<uint8_t> next;
    BitStreamPacker packer(same, &next, record.data(), static_cast<int32_t>(record.size()), false);
    std::string name = "wizard";
    packer.Serialize(name);
    EXPECT_EQ(same.GetNumberOfBitsUsed(), 1u);
    // Only one bit went out, yet the new record must hold the whole name again, or the next
    // message would have nothing to compare with.
    EXPECT_EQ(next, record);

    BitStream stream;
    BitStreamPacker writer(stream, false);
    std::string longText(5000, 'a');
    writer.Serialize(longText);
    BitStreamPacker reader(stream, true);
    std::string received;
    reader.Serialize(received);
    EXPECT_EQ(received, std::string(4095, 'a'));
}

TEST(BitStreamPacker, KeepsSenderAndReceiverRecordsInStep)
{
    // A first, full message, then one against its record with a few values moved.
    std::vector<uint8_t> previous;
    for (const bool second : {false, true}) {
        Values sent = Sample();
        if (second) {
            sent.number += 1;
            sent.position.y += 0.001f; // below the maximum difference: the receiver keeps the old one
            sent.name = "wizard two";
        }
        BitStream stream;
        std::vector<uint8_t> senderRecord;
        BitStreamPacker writer(stream, &senderRecord, previous.data(), static_cast<int32_t>(previous.size()), false);
        sent.SerializeWith(writer, 0.01f);

        Values received;
        std::vector<uint8_t> receiverRecord;
        BitStreamPacker reader(stream, &receiverRecord, previous.data(), static_cast<int32_t>(previous.size()), true);
        received.SerializeWith(reader, 0.01f);

        EXPECT_TRUE(reader.IsOk());
        // For y the sender must record the old 2, not its own 2.001. The receiver never learns of
        // the small change, and recording it would let the two records drift apart.
        EXPECT_EQ(receiverRecord, senderRecord);
        EXPECT_EQ(received.number, sent.number);
        EXPECT_EQ(received.position.y, 2.0f);
        EXPECT_EQ(received.rotation.w, 0.8f);
        EXPECT_EQ(received.view, sent.view);
        EXPECT_EQ(received.name, sent.name);
        EXPECT_EQ(received.flag, true);
        // Either record would do here, as they have just been found equal.
        previous = senderRecord;
    }
}

TEST(BitStreamPacker, AnExhaustedStreamClearsOkForNumbersButNotForStrings)
{
    for (const bool delta : {false, true}) {
        std::vector<uint8_t> previous;
        if (delta) {
            BitStream full;
            BitStreamPacker writer(full, &previous, nullptr, 0, false);
            int32_t number = 9;
            std::string name = "before";
            // Name first, then number, as the reader below asks for them: the record is read back
            // in the order in which it was written.
            writer.Serialize(name);
            writer.Serialize(number);
        }
        BitStream empty;
        std::vector<uint8_t> record;
        BitStreamPacker reader =
            delta ? BitStreamPacker(empty, &record, previous.data(), static_cast<int32_t>(previous.size()), true)
                  : BitStreamPacker(empty, true);
        std::string name = "unread";
        reader.Serialize(name);
        EXPECT_TRUE(reader.IsOk());
        // A string that cannot be read falls back to the recorded one, or to an empty one without
        // a record, and the stream still counts as fine.
        EXPECT_EQ(name, delta ? "before" : "");
        int32_t number = 42;
        reader.Serialize(number);
        EXPECT_FALSE(reader.IsOk());
        // A failed number takes its recorded value, or keeps what the caller passed in if there is
        // no record.
        EXPECT_EQ(number, delta ? 9 : 42);
    }
}

TEST(BitStreamPacker, CarriesAByteBlockAsItIs)
{
    BitStream stream;
    BitStreamPacker writer(stream, false);
    bool flag = true;
    uint8_t bytes[] = {1, 2, 3, 250};
    writer.Serialize(flag);
    writer.Serialize(bytes, 4);
    // A block has no change bit: one bit for the flag, then four plain bytes.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 32u);

    BitStreamPacker reader(stream, true);
    uint8_t read[4] = {};
    reader.Serialize(flag);
    reader.Serialize(read, 4);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(std::vector<uint8_t>(read, read + 4), std::vector<uint8_t>(bytes, bytes + 4));
    // All 33 bits have been read by now, so even one more byte must fail.
    reader.Serialize(read, 1);
    EXPECT_FALSE(reader.IsOk());
}

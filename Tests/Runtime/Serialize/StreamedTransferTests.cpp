/*
 * Checks the stored bytes themselves and that both readers restore them. Values are written with
 * Write, then read by FastBinaryRead, which follows the value's own Transfer, and by
 * SafeBinaryRead, which also follows a type tree. The tests cover both byte orders, mapped
 * references, alignment, and data whose counts or lengths are wrong. Damaged input has to be
 * reported and must not leave a container half filled.
 */
#include "Tests/Runtime/Serialize/Specimen.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Turns stored bytes big-endian by following their tree, and so also checks that the tree describes them.
void SwapStoredField(const TypeTree& node, Bytes& bytes, size_t& position)
{
    // An array has two children: the node of its count and that of one element. The count is
    // copied out before its bytes are reversed, since afterwards it could not be used for the
    // loop.
    if (node.isArray) {
        int32_t count = 0;
        std::memcpy(&count, &bytes.at(position), sizeof count);
        SwapStoredField(node.children[0], bytes, position);
        while (count-- > 0)
            SwapStoredField(node.children[1], bytes, position);
    } else if (node.children.empty()) {
        // The checked access throws if the tree describes more bytes than were written.
        std::reverse(&bytes.at(position), &bytes.at(position) + node.byteSize);
        position += node.byteSize;
    } else {
        for (const TypeTree& child : node.children)
            SwapStoredField(child, bytes, position);
    }
    // Rounds up to a multiple of four: 13 becomes 16, and 16 stays.
    if (node.AlignsAfter())
        position = (position + 3) / 4 * 4;
}

TEST(StreamedTransfer, WritesTheStoredLayouts)
{
    EXPECT_EQ(Write(std::string("abc")), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(Write(std::vector<std::string>{"ab", "c"}),
              (Bytes{2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0, 'c', 0, 0, 0}));
    // Padding follows the position in the stream, not the length of the string. The second key
    // ends at 18 and needs two zeros to reach 20, while the first ended at 9 and needed three.
    EXPECT_EQ(Write(std::map<std::string, uint8_t>{{"b", 2}, {"a", 1}}),
              (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 1, 1, 0, 0, 0, 'b', 0, 0, 2}));
    EXPECT_EQ(Write(Link{-2}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(Write(ColorRGBA32(1, 2, 3, 4)), (Bytes{1, 2, 3, 4}));

    Matrix4x4f matrix;
    matrix(0, 1) = 5;
    const Bytes bytes = Write(std::vector{matrix});
    // Skips the count of 4 bytes and the first float. The entry in row 0, column 1 comes second,
    // so rows are stored one after another.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), Write(5.0f));
}

TEST(StreamedTransfer, EveryReaderRestoresWhatWasWrittenInBothByteOrders)
{
    Specimen original = MakeSpecimen();
    const TypeTree tree = Describe(original);
    const Bytes little = Write(original);
    Bytes big = little;
    size_t described = 0;
    SwapStoredField(tree, big, described);
    // The tree has to account for every byte written, or the swapped copy would not be a sound
    // big-endian stream.
    ASSERT_EQ(described, little.size());

    // The old contents are larger than the new ones and hold another key, so anything left over
    // from them would make the comparison fail.
    const Specimen stale{.name = "a much longer name", .tags = {"", "", "", "x"}, .regions = {{"gone", {}}}};
    std::vector copies(4, stale);
    EXPECT_TRUE(ReadFast(copies[0], little));
    EXPECT_TRUE(ReadFast<true>(copies[1], big));
    EXPECT_TRUE(ReadSafe(copies[2], tree, little));
    EXPECT_TRUE(ReadSafe(copies[3], tree, big, TransferOptions::SwapBytes));
    for (const Specimen& copy : copies) {
        EXPECT_TRUE(copy == original) << &copy - copies.data();
        // The copies start with four tags. A capacity of 3 means that the storage fits the stored
        // count and the old one was not reused.
        EXPECT_EQ(copy.tags.capacity(), 3u);
    }
}

TEST(StreamedTransfer, MapsReferencesThroughTheFile)
{
    struct Hundreds : ReferenceMapper {
        int32_t FileAndPathIDToInstanceID(FileReference stored) override { return stored.fileID * 100 + stored.pathID; }
        FileReference InstanceIDToFileAndPathID(int32_t id) override { return {id / 100, id % 100}; }
    } mapper;
    constexpr auto kOptions = TransferOptions::FileReferences;

    // 306 splits into file 3 and path 6. Read without the option, the first number is taken as the
    // id, hence the 3 below.
    const Bytes bytes = Write(Link{306}, kOptions, &mapper);
    EXPECT_EQ(bytes, (Bytes{3, 0, 0, 0, 6, 0, 0, 0}));

    Link fast, safe, unmapped;
    ReadFast(fast, bytes, kOptions, &mapper);
    ReadSafe(safe, Describe(safe), bytes, kOptions, &mapper);
    ReadFast(unmapped, bytes);
    EXPECT_THAT((std::array{fast.id, safe.id, unmapped.id}), ElementsAre(306, 306, 3));
}

TEST(StreamedTransfer, AlignsFromTheStartOfTheFile)
{
    Specimen original = MakeSpecimen();
    Bytes archive = Write(original);
    // The size is measured before the 13 bytes are put in front. Alignment counts from byte 1:
    // after the bool at 13 the next field lies at 17, whereas counting from 0 would give 16.
    const StreamRange range{.position = 13, .size = std::ssize(archive), .fileStart = 1};
    archive.insert(archive.begin(), 13, 0xFF);
    SpanCacher cacher(archive);

    Specimen fast, safe;
    FastBinaryRead<false>(cacher, range).TransferRoot(fast, "Specimen");
    SafeBinaryRead(Describe(original), cacher, range).TransferRoot(safe, "Specimen");
    EXPECT_TRUE(fast == original);
    EXPECT_TRUE(safe == original);
}

TEST(StreamedTransfer, AnyNonZeroByteIsTrue)
{
    bool flag = false;
    ReadFast(flag, Bytes{0x82});
    // Looks at the byte behind the bool, which must be exactly 1; 0x82 copied as it is would not
    // be a valid bool.
    EXPECT_EQ(std::bit_cast<uint8_t>(flag), 1);
}

template <class Container> void ExpectBadCountsLeaveItEmpty(const Container& before)
{
    // After the count 996 bytes remain, too few for 2000 elements of even one byte. 0x40000001
    // times 4 wraps to 4 in 32 bits, so a check by such a product would let it pass for floats.
    for (const int32_t count : {-1, 2'000, 0x40000001, std::numeric_limits<int32_t>::max()}) {
        Bytes bytes = Write(int32_t{count});
        bytes.resize(1'000);
        Container fast = before, safe = before;
        LogCapture log;
        EXPECT_FALSE(ReadFast(fast, bytes));
        EXPECT_FALSE(ReadSafe(safe, Describe(safe), bytes));
        EXPECT_TRUE(fast.empty() && safe.empty()) << count;
        // One message from each reader, in the order of the calls above.
        EXPECT_THAT(log.Take(), ElementsAre(HasSubstr("is corrupted!"), HasSubstr("is corrupted!")));
    }
}

TEST(StreamedTransfer, ACountThatCannotBeTrueLeavesTheContainerEmpty)
{
    ExpectBadCountsLeaveItEmpty(std::string("old"));
    ExpectBadCountsLeaveItEmpty(std::vector<float>(3));
    ExpectBadCountsLeaveItEmpty(std::vector<Specimen::Part>(3));
    ExpectBadCountsLeaveItEmpty(std::map<std::string, float>{{"old", 1}});
}

TEST(StreamedTransfer, EveryTruncationIsNoticed)
{
    Specimen original = MakeSpecimen();
    const TypeTree tree = Describe(original);
    const Bytes bytes = Write(original);
    const LogCapture log;
    // The full length is left out, so each stream lacks at least its last byte, which belongs to
    // the mask.
    for (size_t size = 0; size < bytes.size(); ++size) {
        Specimen fast, safe;
        EXPECT_FALSE(ReadFast(fast, std::span(bytes).first(size))) << size;
        EXPECT_FALSE(ReadSafe(safe, tree, std::span(bytes).first(size))) << size;
        // A container that the cut runs through is not left half read.
        EXPECT_TRUE(fast.parts.empty() || fast.parts == original.parts) << size;
        EXPECT_TRUE(safe.parts.empty() || safe.parts == original.parts) << size;
    }
}

TEST(StreamedTransfer, TransfersArraysThatNoContainerHolds)
{
    const auto arrayOf = [](std::vector<float>& values) {
        return Fields{[&values](auto& transfer) {
            // The count goes in when writing and comes back replaced when reading, so the resize
            // must follow the call. After a false return the values stay as they were and the
            // array is not ended.
            auto count = static_cast<int32_t>(values.size());
            if (!transfer.BeginArrayTransfer("Array", "Array", count))
                return;
            values.resize(count);
            for (float& value : values)
                transfer.Transfer(value, "data");
            transfer.EndArrayTransfer();
        }};
    };
    std::vector<float> original{1, 2, 3}, fast, safe;
    const Bytes bytes = Write(arrayOf(original));
    EXPECT_EQ(bytes, Write(original));
    EXPECT_TRUE(ReadFast(arrayOf(fast), bytes));
    EXPECT_TRUE(ReadSafe(arrayOf(safe), Describe(original), bytes));
    EXPECT_EQ(fast, original);
    EXPECT_EQ(safe, original);

    const LogCapture log;
    // Holds a count and no elements. The three floats disappear only if the count comes back as 0
    // and reaches the resize; an early return would keep them.
    EXPECT_FALSE(ReadFast(arrayOf(fast), Write(1'000'000)));
    EXPECT_TRUE(fast.empty());
}

} // namespace
} // namespace Vorna

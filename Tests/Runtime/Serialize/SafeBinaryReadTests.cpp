/*
 * Checks how SafeBinaryRead fits stored bytes to a layout that has changed since. Migrate writes
 * one value, describes it as a type tree and reads the bytes by that tree into another value,
 * matching fields by name and type. A field that is absent or cannot be converted keeps what it
 * held, without counting as corruption; only unsound data makes ReadSafe return false. OneField
 * and Retyped reduce this to a single field.
 */
#include "Runtime/Serialize/Compatibility.h"
#include "Tests/Runtime/Serialize/Specimen.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

template <class T> auto OneField(T& value, const char* name = "value", const char* typeName = nullptr)
{
    // The value is captured by reference and must outlive the record. A type name given here
    // replaces only the label in the tree, not the layout of the bytes.
    return Fields{[&value, name, typeName](auto& transfer) {
        transfer.TransferWithTypeName(value, name, typeName ? typeName : TransferTraits<T>::GetTypeName());
    }};
}

/// What a field holds after a value of another type was stored under its name.
template <class Stored, class Wanted> Wanted Retyped(Stored stored, Wanted before)
{
    // Migrate has to succeed even where the conversion is refused. The refusal shows in the
    // result, which is then the unchanged second argument.
    EXPECT_TRUE(Migrate(OneField(stored), OneField(before)));
    return before;
}

TEST(SafeBinaryRead, FindsFieldsThatMovedAndKeepsThoseNotStored)
{
    Specimen stored = MakeSpecimen(), read;
    float added = 42;
    std::vector<float> addedArray{1};
    TypelessBlock addedBlock{.size = 3, .position = 5};
    // The mask is stored last but asked for first, so the reader has to step over everything
    // before it and then go back for parts.
    EXPECT_TRUE(Migrate(stored, Fields{[&](auto& transfer) {
                            transfer.Transfer(read.mask, "mask"); // Behind a field of every kind.
                            transfer.Transfer(added, "added");
                            transfer.Transfer(read.parts, "parts");
                            transfer.Transfer(addedArray, "addedArray");
                            transfer.TransferTypeless(addedBlock, "addedBlock");
                            transfer.Transfer(read.regions, "regions");
                            transfer.Transfer(read.precise, "precise");
                        }}));

    EXPECT_TRUE(
        (read == Specimen{.precise = 0.1, .parts = stored.parts, .regions = stored.regions, .mask = stored.mask}));
    EXPECT_EQ(added, 42);
    EXPECT_THAT(addedArray, ElementsAre(1));
    // Unlike the other fields not stored, a typeless block loses its former contents: the size 3
    // becomes 0 and the position a marker.
    EXPECT_EQ(addedBlock.size, 0);
    EXPECT_EQ(addedBlock.position, TypelessBlock::kNotStored);
}

TEST(SafeBinaryRead, FindsAFieldUnderItsFormerNameInThatTypeOnly)
{
    // Fields calls itself "Thing", so only the first renaming applies to the records below, and
    // m_Glow finds nothing.
    RegisterRenamedField("Thing", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("OtherThing", "m_Ambient", "m_Glow");
    float stored = 3, renamed = 0, unrelated = 0;
    Migrate(OneField(stored, "m_Ambient"), OneField(renamed, "m_AmbientLight"));
    Migrate(OneField(stored, "m_Ambient"), OneField(unrelated, "m_Glow"));
    EXPECT_EQ(renamed, 3);
    EXPECT_EQ(unrelated, 0);
}

TEST(SafeBinaryRead, ConvertsNumbersWithinTheirGroup)
{
    EXPECT_EQ(Retyped(uint8_t{200}, 0), 200);
    EXPECT_EQ(Retyped(int8_t{-56}, 0), -56);
    // A char widens as a signed number even into an unsigned field: 0xC8 is -56, which becomes
    // 0xFFFFFFC8.
    EXPECT_EQ(Retyped('\xC8', 0u), 0xFFFFFFC8u);
    EXPECT_EQ(Retyped(uint16_t{0x8001}, 0), 0x8001);
    // A narrower integer keeps the low bits, but a bool is compared with zero: 0x100 is true
    // although its low byte is 0.
    EXPECT_EQ(Retyped(0x12345678, int16_t{}), 0x5678);
    EXPECT_EQ(Retyped(0x100, false), true);
    EXPECT_EQ(Retyped(0, true), false);
    EXPECT_EQ(Retyped(0.1, 0.0f), 0.1f);
    EXPECT_EQ(Retyped(0.1f, 0.0), double{0.1f});
    // Integers and floating point numbers are separate groups, so neither 7 nor 7.0f is converted
    // and the earlier values stay.
    EXPECT_EQ(Retyped(7, 1.5f), 1.5f);
    EXPECT_EQ(Retyped(7.0f, 3), 3);

    uint16_t stored = 0;
    int32_t wide = 0;
    // The bytes must be swapped at the stored width of two before widening: {1, 2} is 0x0102 =
    // 258.
    ReadSafe(OneField(wide), Describe(OneField(stored)), Bytes{1, 2}, TransferOptions::SwapBytes);
    EXPECT_EQ(wide, 258);
}

TEST(SafeBinaryRead, ReadsOtherRecordsOnlyWhereTheChangeIsAccepted)
{
    // A Vector3f fills three components and leaves the fourth at 9. The opposite direction is
    // refused as a whole, not cut down to three.
    EXPECT_EQ(Retyped(Vector3f(1, 2, 3), Vector4f(0, 0, 0, 9)), Vector4f(1, 2, 3, 9));
    EXPECT_EQ(Retyped(Vector4f(1, 2, 3, 4), Vector3f(7, 8, 9)), Vector3f(7, 8, 9));
    EXPECT_EQ(Retyped(5u, BitField{1}), BitField{1});

    // The wanted id starts at 0, so it equals the stored 2 only if the reference was really read.
    const auto isRead = [](const char* storedType, const char* wantedType) {
        Link stored{2}, wanted;
        Migrate(OneField(stored, "link", storedType), OneField(wanted, "link", wantedType));
        return wanted == stored;
    };
    EXPECT_TRUE(isRead("PPtr<FileTexture>", "PPtr<Texture>"));
    EXPECT_TRUE(isRead("PPtr<Texture2D>", "PPtr<$Texture>"));
    EXPECT_FALSE(isRead("PPtr<Texture2D>", "PPtr<Texture>"));
    EXPECT_FALSE(isRead("Link", "PPtr<$>"));
    // A script may call its class anything; that does not make it a number.
    EXPECT_FALSE(isRead("SInt32", "UInt32"));
}

TEST(SafeBinaryRead, ResizesContainersWhoseElementsChangedType)
{
    using std::vector;
    EXPECT_THAT(Retyped(vector<int16_t>{1, -2, 3}, vector<int32_t>()), ElementsAre(1, -2, 3));
    // The stored count is taken over even if the elements cannot be converted: the 9 stays, and
    // two zeros are added.
    EXPECT_THAT(Retyped(vector{1, 2, 3}, vector{9.0f}), ElementsAre(9, 0, 0));
    EXPECT_THAT(Retyped(vector<Vector3f>{{1, 2, 3}, {4, 5, 6}}, vector<Vector2f>()),
                ElementsAre(Vector2f(1, 2), Vector2f(4, 5)));
    EXPECT_THAT(Retyped(std::set{2, 1}, vector<int32_t>()), ElementsAre(1, 2));
    EXPECT_THAT(Retyped(vector<int32_t>(), vector{1}), ElementsAre());
    // A single number is no array, so the vector is left alone, whereas the stored empty array
    // above clears it.
    EXPECT_THAT(Retyped(5, vector{1}), ElementsAre(1));
    // Of two pairs with the same key the first wins, and the former entry 5 is dropped.
    EXPECT_EQ(Retyped(std::multimap<int, int>{{1, 10}, {1, 20}}, std::map<int, int>{{5, 50}}),
              (std::map<int, int>{{1, 10}}));
}

TEST(SafeBinaryRead, RepairsMasksOfTheFirstVersion)
{
    const auto read = [](int32_t version, uint32_t bits) {
        BitField mask{bits};
        // Only the version in the tree changes; the bytes stay the same. In version 1 the mask
        // 0x20 gains the upper 16 bits, while 0x10 does not.
        TypeTree tree = Describe(mask);
        tree.version = version;
        ReadSafe(mask, tree, Write(mask));
        return mask.m_Bits;
    };
    EXPECT_EQ(read(1, 0x20), 0xFFFF0020);
    EXPECT_EQ(read(1, 0x10), 0x10u);
    EXPECT_EQ(read(2, 0x20), 0x20u);
}

TEST(SafeBinaryRead, ReportsAMisnamedRootAndReadsIt)
{
    float value = 0;
    TypeTree tree = Describe(OneField(value));
    tree.name = "Root";
    tree.typeName = "FormerClass";
    const LogCapture log;
    // ReadSafe asks for a root called "Base". The wrong name is reported once, the differing type
    // name adds no message, and the field inside is still found.
    ReadSafe(OneField(value), tree, Write(2.0f));
    EXPECT_EQ(value, 2);
    EXPECT_THAT(log.GetMessages(), ElementsAre("name != m_OldBaseType->m_Name"));
}

TEST(SafeBinaryRead, DistrustsTheCountsOfArraysThatItStepsOver)
{
    std::vector<std::string> skipped;
    float last = 0;
    const TypeTree tree = Describe(Fields{[&](auto& transfer) {
        transfer.Transfer(skipped, "skipped");
        transfer.Transfer(last, "last");
    }});
    const LogCapture log;
    // Only 4 bytes follow the count. The wanted field lies behind the array, so the reader must
    // judge the count although nobody asks for the strings.
    for (const int32_t count : {-1, std::numeric_limits<int32_t>::max()})
        EXPECT_FALSE(ReadSafe(OneField(last, "last"), tree, Write(std::pair(count, 1.0f))));
}

TEST(SafeBinaryRead, BoundsArraysOfElementsThatTakeNoBytes)
{
    std::vector<Link> links;
    float last = 0;
    Fields both{[&](auto& transfer) {
        transfer.Transfer(links, "links");
        transfer.Transfer(last, "last");
    }};
    TypeTree tree = Describe(both);
    // Replaces the element node of the links by one without children, so that 20 elements take no
    // room and the float follows the count directly.
    tree.children[0].children[0].children[1] = {.typeName = Link::kTypeName, .name = "data"};

    EXPECT_TRUE(ReadSafe(both, tree, Write(std::pair(20, 1.0f))));
    EXPECT_EQ(links.size(), 20u);
    EXPECT_EQ(last, 1);

    const Bytes endless = Write(std::pair(std::numeric_limits<int32_t>::max(), 2.0f));
    // Stepping over such elements costs nothing, whatever their count. Reading them would mean
    // creating over two billion links, so that is refused and the container emptied.
    EXPECT_TRUE(ReadSafe(OneField(last, "last"), tree, endless));
    EXPECT_EQ(last, 2);
    const LogCapture log;
    EXPECT_FALSE(ReadSafe(both, tree, endless));
    EXPECT_TRUE(links.empty());
}

} // namespace
} // namespace Vorna

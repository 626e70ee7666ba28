/*
 * Checks how stored files are read: header, type trees, object records and the fields of a Parcel.
 * Some tests take the hand-written bytes, whole or with a few replaced by Damage; the others have
 * DataFile produce a file and load it from memory or from the data folder. Log lines are part of
 * the result, as the fixture fails on any that a test has not taken. A bad header or bad metadata
 * stops the whole file, while a bad object record leaves the file open.
 */
#include "Runtime/Utilities/Strings.h"
#include "Tests/Runtime/Persistence/StoredFiles.h"

namespace Vorna {
namespace {

using namespace testing;
using SerializedFiles = StoredFiles;

// clang-format off
/// Big-endian, version 6: a parcel at path id 7, stored in a layout of only a weight and a reference.
const std::vector<uint8_t> kHandWrittenFile = {
    0, 0, 1, 39,   0, 0, 1, 63,   0, 0, 0, 6,                   // metadata size 295, file size 319, version
    0x40, 0x20, 0, 0,   0, 0, 0, 1,   0, 0, 0, 9,               // at 12: 2.5, and object 9 of external 1
    1,                                                          // at 24: big-endian
    0, 0, 0, 1,   0, 0, 0, 42,                                  // one type tree, with type id 42
    // type, name                                               size      index    array    version  flags    children
    'P','a','r','c','e','l',0, 'B','a','s','e',0,               0,0,0,12, 0,0,0,0, 0,0,0,0, 0,0,0,1, 0,0,0,0, 0,0,0,2,
    'f','l','o','a','t',0, 'w','e','i','g','h','t',0,           0,0,0,4,  0,0,0,1, 0,0,0,0, 0,0,0,1, 0,0,0,0, 0,0,0,0,
    'P','P','t','r','<','P','a','r','c','e','l','>',0, 'n','e','x','t',0,
                                                                0,0,0,8,  0,0,0,2, 0,0,0,0, 0,0,0,1, 0,0,0,0, 0,0,0,2,
    'S','I','n','t','3','2',0, 'm','_','F','i','l','e','I','D',0, 0,0,0,4, 0,0,0,3, 0,0,0,0, 0,0,0,1, 0,0,0,0, 0,0,0,0,
    'S','I','n','t','3','2',0, 'm','_','P','a','t','h','I','D',0, 0,0,0,4, 0,0,0,4, 0,0,0,0, 0,0,0,1, 0,0,0,0, 0,0,0,0,
    0, 0, 0, 2,                                                 // at 228: two objects
    0,0,0,7,  0,0,0,12,  0,0,0,12,  0,0,0,42,  0,250,  0,0,     // at 232: path id, start, size, type, class, destroyed
    0,0,0,8,  0,0,0,12,  0,0,0,12,  0,0,0,42,  0,250,  0,1,
    0, 0, 0, 1,                                                 // at 272: one external
    'a','u','x',0,  1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16,  0,0,0,2,  'n','e','i','g','h','b','o','u','r',0,
    't','r','a','i','l','i','n','g',0,
};
// clang-format on

std::vector<uint8_t> Damage(size_t position, const std::vector<uint8_t>& replacement)
{
    // Overwrites in place and keeps the length, so the replacement has to end within the 319
    // bytes. Numbers are big-endian: Damage(11, {7}) changes the last byte of the version and
    // makes it 7.
    std::vector<uint8_t> bytes = kHandWrittenFile;
    std::ranges::copy(replacement, bytes.begin() + position);
    return bytes;
}

TEST_F(SerializedFiles, ReadHandWrittenBytesAtAnyOffsetOfAStream)
{
    std::vector<uint8_t> stream = kHandWrittenFile;
    // Positions in the file count from its own start, so the object's data at 12 now lies at 17 of
    // the stream, on no 4-byte boundary.
    stream.insert(stream.begin(), 5, 0xEE);
    ASSERT_TRUE(LoadFromMemory("file", stream, 5));

    const Parcel* parcel = Load({"file", 7});
    ASSERT_TRUE(parcel);
    EXPECT_EQ(parcel->weight, 2.5f);
    // File index 1 means the first external. The reference gets its id although no file
    // "neighbour" has been loaded.
    EXPECT_EQ(parcel->next.GetInstanceID(), GetID({"neighbour", 9}));
    EXPECT_THAT(manager.GetAllFileIDs("file"), ElementsAre(7));
    // Object 8 has a record but is marked as destroyed; 6 has no record.
    EXPECT_FALSE(Load({"file", 8}));
    EXPECT_FALSE(Load({"file", 6}));
}

TEST_F(SerializedFiles, GiveTheSameObjectsInEveryVersionAndByteOrder)
{
    DataFile& file = game.AddFile("file");
    // Odd widths exercise the padding: grade is one byte and needs three more, the three sizes
    // take six bytes and need two. Path id 70000 does not fit in 16 bits.
    AddParcel(file, "Padded", 1).Set("grade", 3).Set("weight", 0.25).Set("sizes", std::vector{1, -2, 300});
    file.Find(1)->Set("next", StoredReference{"other", 70000});

    for (const ByteOrder byteOrder : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
        for (const auto [version, hasTypeTrees] :
             {std::pair{2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {6, false}}) {
            SCOPED_TRACE(FormatString("version %d, order %d, trees %d", version, int(byteOrder), hasTypeTrees));
            ASSERT_TRUE(LoadFromMemory("file", file.Serialize({version, byteOrder, hasTypeTrees})));
            Parcel* parcel = Load({"file", 1});
            ASSERT_TRUE(parcel);
            EXPECT_EQ(parcel->GetName(), "Padded");
            EXPECT_EQ(parcel->grade, 3);
            EXPECT_EQ(parcel->weight, 0.25f);
            EXPECT_THAT(parcel->sizes, ElementsAre(1, -2, 300));
            EXPECT_EQ(parcel->next.GetInstanceID(), GetID({"other", 70000}));
            // Version 3 goes through SafeBinaryRead although the fields are the same. The file
            // without type trees offers no layout to compare and is read directly.
            EXPECT_EQ(parcel->wasReadExactly, version != 3);
            // Otherwise the next round would find this parcel still in memory and read nothing.
            DeleteObjectInternal(parcel);
        }
    }
}

TEST_F(SerializedFiles, LeaveAbsentFieldsTheirDefaultsWithoutResettingOnTheLoaderThread)
{
    DataFile& file = game.AddFile("file");
    // Parcel has no field "gone", and its weight is not stored.
    const StoredObject& first = file.AddRaw(Parcel::kClassID, {{"gone", 1.0}, {"grade", uint8_t{9}}});
    const StoredObject& second = file.AddRaw(Parcel::kClassID, {{"gone", 1.0}, {"grade", uint8_t{8}}});
    WriteGame();

    EXPECT_EQ(Load(first)->grade, 9);
    // Reset has run here and set the weight to 2. LoadObjectThreaded leaves it out, so the second
    // parcel keeps the 1 it was constructed with.
    EXPECT_EQ(Load(first)->weight, Parcel::kWeightAfterReset);
    manager.LoadObjectThreaded(GetID(second));
    EXPECT_EQ(Load(second)->grade, 8);
    EXPECT_EQ(Load(second)->weight, Parcel::kInitialWeight);
}

TEST_F(SerializedFiles, CompareLayoutsForEachClassThatUsesAType)
{
    DataFile& file = game.AddFile("file");
    const StoredObject& parcel = AddParcel(file, "First");
    StoredObject& impostor = AddParcel(file, "Second");
    // Puts the type tree of a parcel under another class. That the tree matches Parcel must not be
    // taken to hold for GameObject, which still has to find its name in it.
    impostor.classID = ClassID::GameObject;
    WriteGame();

    EXPECT_TRUE(Load(parcel)->wasReadExactly);
    EXPECT_EQ(Load<GameObject>(impostor)->GetName(), "Second");
}

TEST_F(SerializedFiles, FailToOpenWithABadHeaderOrBadMetadata)
{
    // Most cases spoil one number: Damage(2, {2}) makes the metadata size 2 * 256 + 39 = 551, more
    // than the 319 bytes there are, and Damage(25, {0x7F}) announces over two billion types.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"shorter than a header", {kHandWrittenFile.begin(), kHandWrittenFile.begin() + 11}},
        {"cut short", {kHandWrittenFile.begin(), kHandWrittenFile.end() - 1}},
        {"metadata larger than the file", Damage(2, {2})},
        {"metadata size -1", Damage(0, {255, 255, 255, 255})},
        {"no metadata", Damage(2, {0, 0})},
        {"version 0", Damage(11, {0})},
        {"version 1", Damage(11, {1})},
        {"version 7", Damage(11, {7})},
        {"byte order 2", Damage(24, {2})},
        {"too many types", Damage(25, {0x7F})},
        {"too many children", Damage(65, {0x7F})},
        {"too many objects", Damage(228, {0x7F})},
        {"negative object count", Damage(228, {0xFF})},
        {"too many externals", Damage(275, {9})},
        {"unterminated text", Damage(318, {'!'})},
    };
    for (const auto& [fault, bytes] : cases) {
        SCOPED_TRACE(fault);
        EXPECT_FALSE(LoadFromMemory("file", bytes));
        EXPECT_FALSE(manager.HasExternalStream("file"));
        EXPECT_THAT(log.Take(), Contains(HasSubstr("has an invalid")));
    }
}

TEST_F(SerializedFiles, RefuseAnObjectWithABadRecord)
{
    // In turn: a negative start, a size that overflows when added to the start, a size one too
    // large (12 + 13 = 25, while the metadata begins at 24), and a type id without a tree.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {Damage(236, {0xFF}), "lies outside"},
        {Damage(240, {0x7F, 0xFF, 0xFF, 0xFF}), "lies outside"},
        {Damage(243, {13}), "lies outside"},
        {Damage(247, {43}), "has no type tree"},
    };
    for (const auto& [bytes, message] : cases) {
        ASSERT_TRUE(LoadFromMemory("file", bytes));
        EXPECT_THAT(log.Take(), ElementsAre(HasSubstr(message)));
        EXPECT_FALSE(manager.IsObjectAvailable(GetID({"file", 7})));
        EXPECT_FALSE(Load({"file", 7}));
    }

    // An unknown class id does not count against the record: the file opens without a message, and
    // the id is read with its sign. Only the load gives nothing.
    ASSERT_TRUE(LoadFromMemory("file", Damage(248, {0xFF, 0xFE})));
    EXPECT_EQ(manager.GetSerializedClassID(GetID({"file", 7})), ClassID{-2});
    EXPECT_FALSE(Load({"file", 7}));
}

TEST_F(SerializedFiles, KeepAnObjectWhoseBytesDoNotFit)
{
    DataFile& file = game.AddFile("file");
    // Makes the stored object larger than what Parcel reads. Without type trees the difference
    // shows only in the size after reading, and the object is kept.
    AddParcel(file, "Long", 1).fields.AddField({"surplus", 0});
    WriteGame({.hasTypeTrees = false});

    EXPECT_EQ(Load({"file", 1})->GetName(), "Long");
    EXPECT_THAT(log.Take(), ElementsAre("position - byteStart != info.byteSize"));
}

} // namespace
} // namespace Vorna

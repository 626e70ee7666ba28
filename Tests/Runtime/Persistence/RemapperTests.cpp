/*
 * Checks the two-way map between instance ids and stored identifiers, each a file index with a
 * path id, and the paged table of SparseTable. Both are driven directly, without an engine or
 * files. The expected ids build on one another within a test, so adding or moving a call shifts
 * the later ones.
 */
#include "Runtime/Persistence/Remapper.h"
#include "Runtime/Persistence/SparseTable.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using namespace testing;

TEST(Remapper, HandsOutEachIDOnceAndForgetsOnlyWhatItIsTold)
{
    Remapper remapper;
    // New ids go up in steps of two, so 3 belongs to nobody. A known pair gets its old id back.
    EXPECT_EQ(remapper.GetOrCreateInstanceID({1, 5}), 2);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({0, 5}), 4);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({1, INT32_MIN}), 6);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({2, 5}), 8);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({1, 5}), 2);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(3));

    EXPECT_THAT(remapper.RemoveCompleteFile(1), UnorderedElementsAre(2, 6));
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(2));
    EXPECT_EQ(remapper.InstanceIDToIdentifier(8), (SerializedObjectIdentifier{2, 5}));

    remapper.Remove(4);
    // The removed id 4 is not handed out again: the same pair now gets 10, the next unused one.
    EXPECT_EQ(remapper.GetOrCreateInstanceID({0, 5}), 10);
    remapper.ReserveInstanceIDs();
    EXPECT_EQ(remapper.GetOrCreateInstanceID({0, 6}), 10002);
}

TEST(Remapper, ServesARangeWithoutRememberingItEvenForTheFirstFile)
{
    Remapper remapper;
    remapper.GetOrCreateInstanceID({1, 1});
    EXPECT_FALSE(remapper.SetupPreallocatedRange(0, INT32_MAX));
    ASSERT_TRUE(remapper.SetupPreallocatedRange(0, 10));

    // Ids in the range follow from the path id. The next unused id is 4, so path id 4 gives 4 + 2
    // * 4 = 12 and path id 10 gives 24. Outside 0 to 10 this file gets 0, while other files go on
    // at 26.
    EXPECT_EQ(remapper.GetOrCreateInstanceID({0, 4}), 12);
    EXPECT_EQ(remapper.InstanceIDToIdentifier(24), (SerializedObjectIdentifier{0, 10}));
    EXPECT_EQ(remapper.GetOrCreateInstanceID({0, 11}), 0);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({0, -1}), 0);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({1, 2}), 26);

    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(12));
    EXPECT_THAT(remapper.GetInstanceIDsOfFile(0), IsEmpty());
}

TEST(SparseTable, AnswersFromItsOwnPagesAfterItIsCopiedMovedOrEmptied)
{
    SparseTable<int32_t> table;
    table.Set(3, 30);
    ASSERT_THAT(table.Find(3), Pointee(30));

    SparseTable<int32_t> copy(table);
    copy.Set(3, 31);
    EXPECT_THAT(table.Find(3), Pointee(30));

    SparseTable<int32_t> moved(std::move(table));
    EXPECT_THAT(moved.Find(3), Pointee(30));
    EXPECT_EQ(table.Find(3), nullptr); // A moved table is left empty.
    table.Set(4, 40);
    EXPECT_EQ(moved.Find(4), nullptr);

    // The target still holds 31 under key 3, which the move has to replace.
    copy = std::move(moved);
    EXPECT_EQ(moved.Find(3), nullptr);
    EXPECT_THAT(copy.Find(3), Pointee(30));

    // The last key of a page takes the page with it; a key set again there gets a new one.
    copy.Erase(3);
    EXPECT_EQ(copy.Find(3), nullptr);
    copy.Set(5, 50);
    EXPECT_EQ(copy.Find(3), nullptr);
    EXPECT_THAT(copy.Find(5), Pointee(50));
    EXPECT_THAT(table.Find(4), Pointee(40));
}

} // namespace
} // namespace Vorna

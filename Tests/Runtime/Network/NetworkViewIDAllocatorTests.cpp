/*
 * Tests the bookkeeping of view ids without a network. Batches are granted by index, and batch n
 * covers the ids from n times the batch size on. Fed batches become ranges that AllocateViewID
 * uses up, BatchesToRequest tells how many more are needed, and FindOwner maps an id back to a
 * player. Reset comes first, as it sets the batch size the rest depends on.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using Range = NetworkViewIDAllocator::Range;
using testing::ElementsAre;

// Gives player 0, the server itself, the first batch, which has index 0. With 50 ids to a batch
// that leaves 49 to hand out, since id 0 is left out.
NetworkViewIDAllocator MakeServer(int32_t minimum)
{
    NetworkViewIDAllocator allocator;
    EXPECT_TRUE(allocator.Reset(50, minimum, 0, -1));
    allocator.FeedBatchOnServer(allocator.AllocateBatch(0));
    return allocator;
}

// A range is a first id and a count, so this one runs from 1 to 49.
TEST(NetworkViewIDAllocator, ServerStartsWithBatchZeroWithoutIdZero)
{
    const NetworkViewIDAllocator allocator = MakeServer(100);
    EXPECT_THAT(allocator.GetAvailableRanges(), ElementsAre(Range{1, 49}));
}

TEST(NetworkViewIDAllocator, ServerTopsUpToTheMinimumBeforeHandingOut)
{
    NetworkViewIDAllocator allocator = MakeServer(100);
    // 49 available: a shortfall of 51 ids is two whole batches.
    ASSERT_EQ(allocator.BatchesToRequest(), 2);
    for (int i = 0; i < 2; ++i)
        allocator.FeedBatchOnServer(allocator.AllocateBatch(0));

    // Taking id 1 leaves 48, 50 and 50 ids, 148 in all. That is still above the minimum of 100, so
    // no further batch is due.
    EXPECT_EQ(allocator.AllocateViewID(), NetworkViewID::Allocated(1));
    EXPECT_THAT(allocator.GetAvailableRanges(), ElementsAre(Range{2, 48}, Range{50, 50}, Range{100, 50}));
    EXPECT_EQ(allocator.BatchesToRequest(), 0);
}

// With nothing in stock, one pending batch of 50 leaves 50 of the 100 missing, which is one more
// batch. Two pending batches cover the minimum. Without this, a client would ask again while its
// requests are still under way.
TEST(NetworkViewIDAllocator, CountsPendingBatchesAsAvailable)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 3);
    allocator.AddPendingBatches(1);
    EXPECT_EQ(allocator.BatchesToRequest(), 1);
    allocator.AddPendingBatches(1);
    EXPECT_EQ(allocator.BatchesToRequest(), 0);
}

// With two ids to a batch, batch 5 holds 10 and 11 and batch 1 holds 2 and 3. They go out in the
// order fed, not by number, and then the result is unassigned.
TEST(NetworkViewIDAllocator, HandsOutRangesInGrantOrderThenUnassigned)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(2, 0, 0, 1);
    allocator.FeedBatchOnClient(5);
    allocator.FeedBatchOnClient(1);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(allocator.AllocateViewID().GetID());
    EXPECT_THAT(ids, ElementsAre(10, 11, 2, 3));
    EXPECT_TRUE(allocator.AllocateViewID().IsUnassigned());
    EXPECT_TRUE(allocator.GetAvailableRanges().empty());
}

// Batch 3 covers 150 to 199, so id 160 belongs to player 4. Id 10 lies in no batch of this client
// and falls to player 0, as does a scene id with the same number 160.
TEST(NetworkViewIDAllocator, ClientKnowsItsOwnBatchesAndGivesTheRestToTheServer)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 4);
    allocator.FeedBatchOnClient(3);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(160)), 4);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(10)), 0);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Scene(160)), 0);
}

TEST(NetworkViewIDAllocator, ServerLooksOwnersUpInItsBatchTable)
{
    NetworkViewIDAllocator allocator = MakeServer(100);
    // Granted to player 7 without being fed to the server's own ranges. It is batch 1 and covers
    // 50 to 99, so id 100 has no owner yet.
    allocator.AllocateBatch(7);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(49)), 0);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(50)), 7);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(100)), -1);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Scene(3)), 0);
}

// A refused Reset must leave the earlier state whole: the size stays 10, and batch 1, with ids 10
// to 19, still belongs to player 2.
TEST(NetworkViewIDAllocator, RefusesABatchSizeThatIsNotPositive)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(10, 100, 0, 2);
    allocator.FeedBatchOnClient(1);
    for (const int32_t size : {0, -5}) {
        EXPECT_FALSE(allocator.Reset(size, 100, 0, 2));
        EXPECT_EQ(allocator.GetBatchSize(), 10);
        EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(15)), 2);
    }
}

TEST(NetworkViewIDAllocator, RefusesBatchesWithIdsBeyondTheWireLimit)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(50, 0, 0, 1);
    // Ids count from 0, so there are one more than the highest id. Dividing by 50 gives the number
    // of whole batches, and the last index is one less.
    const uint32_t lastBatch = (NetworkViewID::kMaxAllocatedID + 1) / 50 - 1;
    EXPECT_TRUE(allocator.FeedBatchOnClient(lastBatch));
    EXPECT_FALSE(allocator.FeedBatchOnClient(lastBatch + 1));
    // A batch index whose first id overflows 32 bits.
    EXPECT_FALSE(allocator.FeedBatchOnClient(0xFFFFFFFFu));
    // The refused batches have left no trace in the ranges.
    EXPECT_THAT(allocator.GetAvailableRanges(), ElementsAre(Range{lastBatch * 50, 50}));
}

} // namespace
} // namespace Vorna

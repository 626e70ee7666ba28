/*
 * Checks the pools and arenas by the addresses they hand out. Pools take single elements back and
 * reuse them, while an arena frees everything at once when it is reset. Block counts show when
 * more memory was taken.
 */
#include "Runtime/Utilities/Allocator.h"
#include "Runtime/Utilities/BlockArena.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/NodePools.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

// Numbers can be subtracted, and can be compared even after the memory has been given back.
uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

TEST(MemoryPool, GoesInAddressOrderReusesTheLatestAndGrowsByBlocks)
{
    MemoryPool pool(20, 80); // Three elements of 24 bytes.
    void* const first = pool.AllocateElement();
    void* const second = pool.AllocateElement();
    EXPECT_EQ(Address(second) - Address(first), 24u);

    // The latest element freed is the first to be reused, so second comes back before first.
    // Freeing null does nothing.
    pool.Deallocate(first);
    pool.Deallocate(second);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.AllocateElement(), second);
    EXPECT_EQ(pool.AllocateElement(), first);

    // This third element fills the first block, so the next one needs another.
    pool.AllocateElement();
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    pool.AllocateElement();
    EXPECT_EQ(pool.GetBlockCount(), 2u);
}

TEST(MemoryPool, RefusesWhatItCannotGive)
{
    const LogCapture log;
    // Elements of 2 bytes are widened to the size of a pointer, so one byte more than a pointer is
    // refused.
    MemoryPool pool(2, 2 * sizeof(void*));
    EXPECT_EQ(pool.Allocate(sizeof(void*) + 1), nullptr);
    EXPECT_THAT(log.GetMessages(), testing::ElementsAre("requested larger amount than block size!"));

    pool.DeallocateAll();
    pool.SetAllowGrowing(false);
    // Three elements need two blocks of two, which gives four before a pool that may not grow
    // returns null. A request for 0 bytes takes an element too.
    pool.PreallocateMemory(3 * sizeof(void*));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(pool.Allocate(0), nullptr);
    EXPECT_EQ(pool.Allocate(0), nullptr);
}

TEST(NodePools, AreSharedByContainersWithNodesOfOneSize)
{
    PooledSet<int32_t> set{1};
    const uintptr_t node = Address(&*set.begin());
    // Clearing returns the node to the pool. Two int16_t take as much room as one int32_t, so the
    // map's node has the same size and gets the same memory.
    set.clear();
    const PooledMap<int16_t, int16_t> map{{1, 2}};
    EXPECT_EQ(Address(&*map.begin()), node);
}

TEST(BlockArena, AlignsGrowsAndRewindsToItsFirstBlock)
{
    BlockArena arena(1024);
    arena.Reset();
    void* const first = arena.Allocate(1, 16);
    // The second byte is moved up to the next multiple of 16, and the third, without alignment,
    // follows it directly.
    EXPECT_EQ(Address(arena.Allocate(1, 16)), Address(first) + 16);
    EXPECT_EQ(Address(arena.Allocate(1, 1)), Address(first) + 17);

    // A request larger than a block gets a block that fits it, and the byte after it opens a
    // third. Filling the memory lets a memory checker see that all of it is there.
    std::memset(arena.Allocate(3000), 0, 3000);
    arena.Allocate(1, 1);
    EXPECT_EQ(arena.GetBlockCount(), 3u);

    void* const overAligned = std::memset(arena.Allocate(2000, 4096), 0, 2000);
    EXPECT_EQ(Address(overAligned) % 4096, 0u);

    arena.Reset();
    EXPECT_EQ(arena.GetBlockCount(), 1u);
    // A whole block's worth fits again from the very start.
    EXPECT_EQ(arena.Allocate(1024), first);
}

TEST(FrameVector, UsesTheSameMemoryEveryFrame)
{
    const auto runFrame = [] {
        // The vector dies at the end of the line, but its memory is not reused before the reset,
        // so the next one lies elsewhere.
        const uintptr_t address = Address(FrameVector<double>(100, GetFrameAllocator()).data());
        EXPECT_NE(Address(FrameVector<double>(100, GetFrameAllocator()).data()), address);
        GetFrameArena().Reset();
        return address;
    };
    EXPECT_EQ(runFrame(), runFrame());
}

} // namespace
} // namespace Vorna

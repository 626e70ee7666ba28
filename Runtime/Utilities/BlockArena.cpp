/*
 * Serves requests from the newest block and adds another when one does not fit; space left in
 * older blocks is not tried again. Reset frees all but the first.
 */
#include "Runtime/Utilities/BlockArena.h"

#include <algorithm>

namespace Vorna {

void* BlockArena::Block::Take(size_t size, size_t alignment)
{
    void* start = memory.get() + used;
    size_t room = capacity - used;
    if (!std::align(alignment, size, start, room))
        return nullptr;
    // std::align has taken the padding off the room: with capacity 64, used 10 and alignment 8,
    // room falls from 54 to 48, so a size of 20 makes used 36.
    used = capacity - room + size;
    return start;
}

void* BlockArena::Allocate(size_t size, size_t alignment)
{
    if (!m_Blocks.empty()) {
        if (void* const memory = m_Blocks.back().Take(size, alignment))
            return memory;
    }
    // A new block is aligned for ordinary types only, so a stricter alignment may skip bytes at
    // its start.
    const size_t worstPadding = alignment > alignof(std::max_align_t) ? alignment : 0;
    AddBlock(size + worstPadding);
    return m_Blocks.back().Take(size, alignment);
}

void BlockArena::AddBlock(size_t size)
{
    const size_t capacity = std::max(size, m_MinimumBlockSize);
    m_Blocks.push_back({std::make_unique_for_overwrite<std::byte[]>(capacity), capacity});
}

void BlockArena::Reset()
{
    if (m_Blocks.empty())
        return;
    m_Blocks.resize(1);
    m_Blocks.front().used = 0;
}

BlockArena& GetFrameArena()
{
    constexpr size_t kBlockSize = 2 << 20;
    static BlockArena arena(kBlockSize);
    return arena;
}

} // namespace Vorna

/*
 * Carves heap blocks into equal elements and keeps the free ones on a list threaded through the
 * elements themselves. The constructor, preallocation and a growing pool add memory through
 * AllocateBlock, which puts each new element on the list as if a caller had returned it.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Utilities/Alignment.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdlib>

namespace Vorna {

// An element must hold the list's link, so with 8-byte pointers 5 bytes become 8 and 20 become 24.
// A block holds at least one element.
MemoryPool::MemoryPool(size_t elementSize, size_t blockSize)
    : m_ElementSize(AlignUp(std::max(elementSize, sizeof(FreeElement)), alignof(FreeElement))),
      m_BlockSize(std::max(blockSize, m_ElementSize))
{
    AllocateBlock();
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_ElementSize) {
        LogError("requested larger amount than block size!");
        return nullptr;
    }
    return AllocateElement();
}

void MemoryPool::DeallocateAll()
{
    for (void* const block : m_Blocks)
        std::free(block);
    m_Blocks.clear();
    // The links lay inside the freed blocks.
    m_FreeList = nullptr;
}

void MemoryPool::PreallocateMemory(size_t bytes)
{
    const size_t blockCount = bytes / (GetElementsPerBlock() * m_ElementSize) + 1;
    for (size_t i = 0; i < blockCount; ++i) {
        if (!AllocateBlock())
            return;
    }
}

bool MemoryPool::AllocateBlock()
{
    auto* const block = static_cast<std::byte*>(std::malloc(m_BlockSize));
    if (!block) {
        LogError("out of memory!");
        return false;
    }
    m_Blocks.push_back(block);
    // Last to first, so that the elements are handed out in address order.
    for (size_t i = GetElementsPerBlock(); i-- > 0;)
        Deallocate(block + i * m_ElementSize);
    return true;
}

} // namespace Vorna

#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace Vorna {

/// Hands out elements of one size in constant time, the one returned last first. It takes memory from the heap in
/// whole blocks, one of them at once, and keeps them. One thread at a time.
class MemoryPool {
public:
    /// An element size of `sizeof(T)` gives elements aligned for T.
    MemoryPool(size_t elementSize, size_t blockSize);
    ~MemoryPool() { DeallocateAll(); }
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    /// Null when the pool is empty and may not or cannot grow.
    void* AllocateElement()
    {
        if (!m_FreeList && !(m_AllowGrowing && AllocateBlock()))
            return nullptr;
        return std::exchange(m_FreeList, m_FreeList->next);
    }

    /// The same, but a size that does not fit an element is an error.
    void* Allocate(size_t size);

    void Deallocate(void* element)
    {
        if (element)
            m_FreeList = new (element) FreeElement{m_FreeList};
    }

    /// Frees every block, with the elements still in use.
    void DeallocateAll();

    /// Adds blocks that cover at least so many bytes, even when the pool may not grow by itself.
    void PreallocateMemory(size_t bytes);
    void SetAllowGrowing(bool allow) { m_AllowGrowing = allow; }

    size_t GetElementsPerBlock() const { return m_BlockSize / m_ElementSize; }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct FreeElement {
        FreeElement* next;
    };

    bool AllocateBlock();

    FreeElement* m_FreeList = nullptr;
    size_t m_ElementSize;
    size_t m_BlockSize;
    std::vector<void*> m_Blocks;
    bool m_AllowGrowing = true;
};

} // namespace Vorna

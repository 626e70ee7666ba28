#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace Vorna {

/// Serves short-lived allocations by advancing a pointer, and takes them all back at once. It runs no destructors.
/// One thread at a time.
class BlockArena {
public:
    explicit BlockArena(size_t minimumBlockSize) : m_MinimumBlockSize(minimumBlockSize) {}

    /// The alignment is a power of two.
    void* Allocate(size_t size, size_t alignment = alignof(std::max_align_t));

    /// The elements are default-initialised, so plain data holds whatever was there.
    template <class T> std::span<T> AllocateArray(size_t count)
    {
        static_assert(std::is_trivially_destructible_v<T>);
        T* const elements = static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
        std::uninitialized_default_construct_n(elements, count);
        return {elements, count};
    }

    /// Ends every allocation. The first block is kept, so that a steady load never reaches the heap.
    void Reset();

    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block {
        std::unique_ptr<std::byte[]> memory;
        size_t capacity = 0;
        size_t used = 0;

        /// Null when there is no room.
        void* Take(size_t size, size_t alignment);
    };

    void AddBlock(size_t size);

    std::vector<Block> m_Blocks;
    size_t m_MinimumBlockSize;
};

/// The main thread's scratch memory, which the player resets at the end of every frame.
BlockArena& GetFrameArena();

} // namespace Vorna

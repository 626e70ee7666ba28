#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Vorna {

class BlockArena;

/// A source of memory. Whoever takes a block remembers the allocator and returns the block to it.
class Allocator {
public:
    virtual ~Allocator() = default;

    /// Aligned for any ordinary type; null when there is no memory.
    virtual void* Allocate(size_t size) = 0;
    virtual void Deallocate(void* block) = 0;
};

/// The C heap, for any thread.
class MallocAllocator final : public Allocator {
public:
    void* Allocate(size_t size) override;
    void Deallocate(void* block) override;
};

/// The process-wide MallocAllocator.
Allocator& GetDefaultAllocator();

/// Takes from an arena and gives nothing back: the memory goes when the arena is reset.
class ForwardingAllocator final : public Allocator {
public:
    explicit ForwardingAllocator(BlockArena& arena) : m_Arena(arena) {}

    void* Allocate(size_t size) override;
    void Deallocate(void*) override {}

private:
    BlockArena& m_Arena;
};

/// Lets a standard container draw on an Allocator, which must outlive it.
template <class T> class STLAllocator {
public:
    using value_type = T;

    STLAllocator(Allocator& allocator = GetDefaultAllocator()) : m_Allocator(&allocator) {}
    template <class Other> STLAllocator(const STLAllocator<Other>& other) : m_Allocator(&other.GetAllocator()) {}

    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (void* const block = m_Allocator->Allocate(count * sizeof(T)))
            return static_cast<T*>(block);
        throw std::bad_alloc();
    }

    void deallocate(T* block, size_t) { m_Allocator->Deallocate(block); }

    Allocator& GetAllocator() const { return *m_Allocator; }
    bool operator==(const STLAllocator&) const = default;

private:
    Allocator* m_Allocator;
};

/// Forwards to the frame arena. Main thread only.
Allocator& GetFrameAllocator();

/// A scratch vector that must be gone by the end of the frame: `FrameVector<Light*> lights(GetFrameAllocator());`.
template <class T> using FrameVector = std::vector<T, STLAllocator<T>>;

} // namespace Vorna

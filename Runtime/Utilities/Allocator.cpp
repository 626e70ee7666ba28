#include "Runtime/Utilities/Allocator.h"

#include "Runtime/Utilities/BlockArena.h"

#include <cstdlib>

namespace Vorna {

void* MallocAllocator::Allocate(size_t size)
{
    return std::malloc(size);
}

void MallocAllocator::Deallocate(void* block)
{
    std::free(block);
}

void* ForwardingAllocator::Allocate(size_t size)
{
    return m_Arena.Allocate(size);
}

Allocator& GetDefaultAllocator()
{
    // Objects may return their memory at any time while the process exits.
    [[clang::no_destroy]] static constinit MallocAllocator allocator;
    return allocator;
}

Allocator& GetFrameAllocator()
{
    static ForwardingAllocator allocator(GetFrameArena());
    return allocator;
}

} // namespace Vorna

#include "Platform/System/HeapMemory.h"

#include <malloc.h>

namespace Vorna {

void KeepFreedHeapMemory()
{
    constexpr int kKeptBytes = 32 << 20;
    constexpr int kLargestHeapBlock = 4 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    // Setting one threshold stops the other from adapting. Larger blocks, made once, such as the sound library's
    // voices, are mapped on their own: kept in the heap they would add to the peak memory.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}

} // namespace Vorna

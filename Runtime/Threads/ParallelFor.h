#pragma once

#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <cstddef>

namespace Vorna {

/// Consecutive ranges of `size` items that cover [0, itemCount); the last may be shorter. How the items are cut depends
/// on nothing but these two numbers, so a caller can keep the room for each chunk's results from frame to frame.
struct Chunks {
    size_t itemCount = 0;
    size_t size = 1;

    size_t GetCount() const { return (itemCount + size - 1) / size; }
    size_t GetBegin(size_t chunk) const { return chunk * size; }
    size_t GetEnd(size_t chunk) const { return std::min(itemCount, (chunk + 1) * size); }
};

/// Calls `work(chunk, begin, end)` for every chunk, spread over the engine's workers and this thread, and returns when
/// all are done. Any thread may take any chunk, so `work` keeps each chunk's results apart and the caller merges them
/// in chunk order: the results are then the same on any number of threads. Without a scheduler, off the main thread, or
/// with one chunk, the chunks run here in order.
template <class Work> void ParallelFor(Chunks chunks, Work&& work)
{
    struct Context {
        Chunks chunks;
        Work& work;
    } context{chunks, work};
    const auto runChunk = [](void* shared, size_t chunk) {
        Context& context = *static_cast<Context*>(shared);
        context.work(chunk, context.chunks.GetBegin(chunk), context.chunks.GetEnd(chunk));
    };

    const size_t count = chunks.GetCount();
    if (JobScheduler* scheduler = count > 1 ? GetJobScheduler() : nullptr) {
        scheduler->ForEachChunk(count, runChunk, &context);
        return;
    }
    for (size_t chunk = 0; chunk < count; ++chunk)
        runChunk(&context, chunk);
}

} // namespace Vorna

/*
 * Holds native records that finalizers gave up, under a mutex, until the main thread takes the
 * whole batch and runs the release function stored with each.
 */
#include "Runtime/Mono/FinalizerQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Vorna {
namespace {

struct PendingRelease {
    void* record;
    void (*release)(void* record);
};

struct FinalizerQueue {
    std::mutex mutex;
    std::vector<PendingRelease> pending;
};

FinalizerQueue& GetQueue()
{
    // Never destroyed: a fatal error ends the process without stopping the finalizers.
    static FinalizerQueue& queue = *new FinalizerQueue;
    return queue;
}

std::vector<PendingRelease> TakePending()
{
    const std::scoped_lock lock(GetQueue().mutex);
    return std::exchange(GetQueue().pending, {});
}

} // namespace

void ReleaseOnMainThread(void* record, void (*release)(void* record))
{
    const std::scoped_lock lock(GetQueue().mutex);
    GetQueue().pending.push_back({record, release});
}

void ReleaseFinalizedRecords()
{
    // The batch is moved out and the lock dropped first, so a release that queues another record
    // doesn't deadlock; that record waits for the next call.
    for (const auto& [record, release] : TakePending())
        release(record);
}

} // namespace Vorna

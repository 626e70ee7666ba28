/*
 * Identifies threads by the kernel's own numbers, which setpriority and the per-thread clocks
 * accept directly. A thread's own number and whether it is the main one cannot change while it
 * runs, so each thread asks once and keeps the answers.
 */
#include "Platform/System/SystemThreads.h"

#include <ctime>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace Vorna {
namespace {

// Niceness runs against priority: a higher number gets less processor time. Values come from
// scripts, so one outside the enum, such as 3, reaches the end and gives nothing.
std::optional<int> GetNicenessOffset(ThreadPriority priority)
{
    switch (priority) {
    case ThreadPriority::Lowest: return 10;
    case ThreadPriority::BelowNormal: return 5;
    case ThreadPriority::Normal: return 0;
    case ThreadPriority::Highest: return -10;
    }
    return std::nullopt;
}

/// The kernel's encoding of "the scheduler's clock of this thread".
clockid_t GetCPUClock(ThreadID thread)
{
    constexpr uint32_t kPerThreadSchedulerClock = 6;
    // Thread 100 gives ~100 = -101, shifted to -808, and with the 6 in the low three bits -802.
    return static_cast<clockid_t>(~static_cast<uint32_t>(thread) << 3 | kPerThreadSchedulerClock);
}

} // namespace

ThreadID GetCurrentThreadID()
{
    static thread_local const ThreadID id = gettid();
    return id;
}

bool IsMainThread()
{
    static thread_local const bool isMain = gettid() == getpid();
    return isMain;
}

void ApplyThreadPriority(ThreadID thread, ThreadPriority priority)
{
    // Niceness belongs to each thread here, and the main thread's is the normal one.
    if (const std::optional<int> offset = GetNicenessOffset(priority))
        setpriority(PRIO_PROCESS, thread, getpriority(PRIO_PROCESS, getpid()) + *offset);
}

double GetThreadCPUTime(ThreadID thread)
{
    timespec time{};
    // The kernel would take 0 for the calling thread.
    if (thread <= 0 || clock_gettime(GetCPUClock(thread), &time) != 0)
        return 0;
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

} // namespace Vorna

#pragma once

#include <cstdint>

// What the standard library cannot tell about a thread or do to it.

namespace Vorna {

/// The system's number for a thread; 0 is none.
using ThreadID = int32_t;

/// The values are those that scripts pass.
enum class ThreadPriority : int32_t { Lowest = 0, BelowNormal = 1, Normal = 2, Highest = 4 };

ThreadID GetCurrentThreadID();
/// Whether the caller is the thread that the process began with.
bool IsMainThread();

/// Best effort: without privileges the system lets a priority fall, but never rise. An unknown value does nothing.
void ApplyThreadPriority(ThreadID thread, ThreadPriority priority);

/// Seconds of kernel and user time that a thread of this process has used; 0 when there is no such thread.
double GetThreadCPUTime(ThreadID thread);

} // namespace Vorna

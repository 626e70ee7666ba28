#pragma once

// The collector runs finalizers on a thread of its own, as soon as no script refers to a handle. That may be in the
// middle of the last internal call on it, which still works on the native record. So a finalizer only queues the
// record, and the main thread releases it when no script is running.

namespace Vorna {

/// Any thread. `release` may run after the engine's clean-up, and so must not need a manager.
void ReleaseOnMainThread(void* record, void (*release)(void* record));

/// Once a frame, and after the scripts' domain is unloaded. Never from below an internal call.
void ReleaseFinalizedRecords();

} // namespace Vorna

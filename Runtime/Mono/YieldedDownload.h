#pragma once

#include "Runtime/BaseClasses/DelayedCallManager.h"

namespace Vorna {

/// What a coroutine needs of a download that it yields. The download subsystem supplies it; without it a yielded
/// download waits one frame.
struct YieldedDownloadHook {
    /// Calls `callback(object, userData)` once the download is done, then `cleanup(userData)`, also when cancelled.
    void (*callWhenDone)(void* download, DelayedCallback callback, Object* object, void* userData,
                         DelayedCleanup cleanup) = nullptr;
    /// The delayed call that does the waiting, which stopping the object's coroutines cancels.
    DelayedCallback poll = nullptr;
};

void SetYieldedDownloadHook(const YieldedDownloadHook& hook);
const YieldedDownloadHook& GetYieldedDownloadHook();

} // namespace Vorna

#pragma once

#include "Runtime/Persistence/PreloadOperation.h"
#include "Runtime/Threads/Thread.h"

#include <condition_variable>
#include <vector>

namespace Vorna {

/// Owns the loader thread, which runs the queued operations one at a time, by priority and then in order of arrival.
/// Both threads sleep while they wait for each other. Main thread only, unless noted.
class PreloadManager {
public:
    /// Stops a thread that is running first. Needs the persistent manager until `Stop`.
    void Start();
    /// Sees the present operation through. Those still queued are dropped, and never become done.
    void Stop();

    /// Any thread. Takes a reference of its own.
    void AddToQueue(PreloadOperation& operation);
    bool IsLoadingOrQueued() const;

    /// Once a frame: activates loaded objects within the time budget, does the main thread's part of an operation, and
    /// calls the finish callbacks.
    void UpdatePreloading();

    /// Sees the present operation through, which may run scripts, and lets no other begin until the unlock. Locks nest,
    /// also inside the main thread's part of an operation. The persistent manager's lock is let go during the wait.
    void LockPreloading();
    void UnlockPreloading();

    /// Also decides the time budget.
    void SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    ThreadPriority GetThreadPriority() const { return m_Thread.GetPriority(); }
    /// Seconds of each frame that may go to activating objects.
    double GetActivationBudget() const;

    /// Loader thread. Returns when the main thread has emptied the incremental queue.
    void WaitForActivations();

private:
    /// Where the present operation stands.
    enum class Stage { Idle, Loading, AwaitingActivations, AwaitingMainThread, Finishing };

    void Run();
    /// Null when the thread is to end.
    PreloadOperation* BeginNextOperation();

    void WaitWhileLoading();
    void ResumeAfterActivations();
    void FinishWaitingOperation();
    void ProcessFinishedOperations();

    // These need the mutex.
    void EnterStage(Stage stage);
    void RetireCurrentOperation();

    Thread m_Thread;

    mutable std::mutex m_Mutex; ///< Guards all below, and is never held while an operation's code runs.
    std::condition_variable m_Changed;
    std::vector<OperationPtr<PreloadOperation>> m_Queue;
    OperationPtr<PreloadOperation> m_Current;
    std::vector<OperationPtr<PreloadOperation>> m_Finished;
    Stage m_Stage = Stage::Idle;
    int32_t m_LockCount = 0;
};

PreloadManager& GetPreloadManager();

/// Keeps the loader thread idle around synchronous loading.
class [[nodiscard]] ScopedPreloadLock {
public:
    ScopedPreloadLock() { GetPreloadManager().LockPreloading(); }
    ~ScopedPreloadLock() { GetPreloadManager().UnlockPreloading(); }
    ScopedPreloadLock(const ScopedPreloadLock&) = delete;
    ScopedPreloadLock& operator=(const ScopedPreloadLock&) = delete;
};

} // namespace Vorna

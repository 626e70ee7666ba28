/*
 * Runs queued operations one at a time on a loader thread and completes them on the main thread.
 * An operation goes from Idle to Loading, may pause in AwaitingActivations, and retires either
 * directly or through AwaitingMainThread and Finishing. `m_Mutex` guards the stage, the queues and
 * the lock count, and `m_Changed` announces their changes. The main thread must keep calling
 * `UpdatePreloading`, or a paused or waiting operation makes no progress.
 */
#include "Runtime/Persistence/PreloadManager.h"

#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/ScriptHeap.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {

PreloadManager& GetPreloadManager()
{
    // Never destroyed: a fatal error ends the process without stopping the thread.
    static PreloadManager& manager = *new PreloadManager;
    return manager;
}

void PreloadManager::Start()
{
    Stop();
    SetThreadPriority(ThreadPriority::BelowNormal);
    if (!m_Thread.Run([this] { Run(); }))
        LogError("The loader thread could not be started.");
}

void PreloadManager::Stop()
{
    // Waits for the current operation and keeps a new one from starting. Quitting is requested
    // before the unlock, so the thread wakes to the request and not to the next operation.
    LockPreloading();
    m_Thread.RequestQuit();
    UnlockPreloading(); // Wakes the thread.
    m_Thread.WaitForExit();
    ProcessFinishedOperations();

    std::unique_lock lock(m_Mutex);
    // Swapped out under the mutex and cancelled after its release, so a callback may call this
    // class again.
    const auto dropped = std::exchange(m_Queue, {});
    lock.unlock();
    for (const auto& operation : dropped)
        operation->CancelFinishCallback();
}

void PreloadManager::AddToQueue(PreloadOperation& operation)
{
    operation.Retain();
    const std::scoped_lock lock(m_Mutex);
    m_Queue.emplace_back(&operation);
    m_Changed.notify_all();
}

bool PreloadManager::IsLoadingOrQueued() const
{
    const std::scoped_lock lock(m_Mutex);
    return m_Stage != Stage::Idle || !m_Queue.empty();
}

double PreloadManager::GetActivationBudget() const
{
    switch (GetThreadPriority()) {
    case ThreadPriority::Lowest: return 0.002;
    case ThreadPriority::Normal: return 0.010;
    case ThreadPriority::Highest: return 0.050;
    default: return 0.004;
    }
}

void PreloadManager::UpdatePreloading()
{
    // The order lets one update do the most: activating the last object can resume a paused load,
    // and an operation finished here gets its callback in the same call.
    GetPersistentManager().IntegrateThreadedObjects(GetActivationBudget());
    ResumeAfterActivations();
    FinishWaitingOperation();
    ProcessFinishedOperations();
}

void PreloadManager::ResumeAfterActivations()
{
    const std::scoped_lock lock(m_Mutex);
    if (m_Stage == Stage::AwaitingActivations && !GetPersistentManager().HasObjectsToActivate())
        EnterStage(Stage::Loading);
}

void PreloadManager::FinishWaitingOperation()
{
    std::unique_lock lock(m_Mutex);
    if (m_Stage != Stage::AwaitingMainThread)
        return;
    // The mutex is released during the call. `m_Current` stays put meanwhile, as the loader thread
    // begins another operation only when Idle.
    EnterStage(Stage::Finishing);
    PreloadOperation& operation = *m_Current;
    lock.unlock();
    operation.FinishOnMainThread();
    lock.lock();
    RetireCurrentOperation();
}

void PreloadManager::ProcessFinishedOperations()
{
    std::unique_lock lock(m_Mutex);
    const auto finished = std::exchange(m_Finished, {});
    lock.unlock();
    for (const auto& operation : finished)
        operation->InvokeFinishCallback();
}

void PreloadManager::LockPreloading()
{
    std::unique_lock lock(m_Mutex);
    // Counted before the wait, so that no further operation starts once the current one ends.
    // Locks nest: each needs its own unlock.
    ++m_LockCount;
    // An operation that is finishing does so further up this very stack.
    while (m_Stage != Stage::Idle && m_Stage != Stage::Finishing) {
        // Waiting alone would never end if the operation needs the main thread, so this loop does
        // the updates itself.
        lock.unlock();
        WaitWhileLoading();
        UpdatePreloading();
        lock.lock();
    }
}

void PreloadManager::WaitWhileLoading()
{
    // The caller may be a script that a synchronous load has woken, and the loader thread needs that load's lock.
    const ScopedUnlock filesAreFree(GetPersistentManager().GetMutex());
    // Locked after the files are freed, and so released before their lock is taken again. Thus
    // this thread never waits for the files while holding `m_Mutex`.
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Stage != Stage::Loading; });
}

void PreloadManager::UnlockPreloading()
{
    const std::scoped_lock lock(m_Mutex);
    --m_LockCount;
    m_Changed.notify_all();
}

void PreloadManager::Run()
{
    // Reading a script component creates its script object.
    ScriptHeap* scripts = GetScriptHeap();
    if (scripts)
        scripts->AttachCurrentThread();

    while (PreloadOperation* operation = BeginNextOperation()) {
        operation->Run();
        const bool needsMainThread = operation->NeedsMainThread();
        // Once the stage changes, the main thread may finish and release the operation, so the
        // pointer is not used after this block.
        const std::scoped_lock lock(m_Mutex);
        if (needsMainThread)
            EnterStage(Stage::AwaitingMainThread);
        else
            RetireCurrentOperation();
    }

    if (scripts)
        scripts->DetachCurrentThread();
}

PreloadOperation* PreloadManager::BeginNextOperation()
{
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [this] {
        // A quit request wins over the other conditions, so the thread ends even with operations
        // queued; `Stop` then cancels those.
        return m_Thread.IsQuitRequested() || (m_Stage == Stage::Idle && m_LockCount == 0 && !m_Queue.empty());
    });
    if (m_Thread.IsQuitRequested())
        return nullptr;

    // `max_element` gives the first of equals: of priorities 1, 5 and 5 the second entry is taken,
    // so equal priorities run in the order they were queued.
    const auto next = std::ranges::max_element(m_Queue, {}, &PreloadOperation::GetPriority);
    m_Current = std::move(*next);
    m_Queue.erase(next);
    EnterStage(Stage::Loading);
    return m_Current.get();
}

void PreloadManager::WaitForActivations()
{
    std::unique_lock lock(m_Mutex);
    if (!GetPersistentManager().HasObjectsToActivate())
        return;
    EnterStage(Stage::AwaitingActivations);
    // The wait gives up the mutex, so `ResumeAfterActivations` can set the stage back once the
    // incremental queue is empty.
    m_Changed.wait(lock, [this] { return m_Stage == Stage::Loading; });
}

// Call with `m_Mutex` held; waiting threads test the stage under it.
void PreloadManager::EnterStage(Stage stage)
{
    m_Stage = stage;
    m_Changed.notify_all();
}

void PreloadManager::RetireCurrentOperation()
{
    m_Finished.push_back(std::move(m_Current));
    EnterStage(Stage::Idle);
}

} // namespace Vorna

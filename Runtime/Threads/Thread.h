#pragma once

#include "Platform/System/SystemThreads.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace Vorna {

/// A thread of the engine, with a signal stack for crash reports. It may run one function after another. One owner
/// starts it and waits for it; the queries and SetPriority are for any thread.
class Thread {
public:
    Thread() = default;
    /// It is an error to let a running thread go; it is then waited for.
    ~Thread();

    /// Waits for the previous function, if any. False when the system has no thread to give.
    bool Run(std::function<void()> function);

    /// Whether the function has been started and has not returned.
    bool IsRunning() const { return m_IsRunning; }
    /// A function that loops polls this.
    bool IsQuitRequested() const { return m_IsQuitRequested; }
    /// Apart from WaitForExit, for an owner who has to wake the thread in between.
    void RequestQuit() { m_IsQuitRequested = true; }
    /// Requests the quit and joins the thread.
    void WaitForExit();
    /// No thread is ever ended by force, since it might hold locks.
    void Kill() { WaitForExit(); }

    /// Applies at once, or when the thread starts.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    /// 0 until the function has begun, and after it has returned.
    ThreadID GetID() const { return m_ID; }
    static bool IsCurrentThread(ThreadID id) { return id == GetCurrentThreadID(); }

    /// Whole milliseconds; the rest is dropped.
    static void Sleep(double seconds);

private:
    void RunThreadWrapper(const std::function<void()>& function);
    void SetID(ThreadID id);

    std::thread m_Thread;
    std::mutex m_PriorityMutex; ///< Keeps the id valid while a priority is applied to it.
    std::atomic<ThreadID> m_ID = 0;
    std::atomic<ThreadPriority> m_Priority = ThreadPriority::Normal;
    std::atomic<bool> m_IsRunning = false;
    std::atomic<bool> m_IsQuitRequested = false;
};

} // namespace Vorna

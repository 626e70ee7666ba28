/*
 * Runs one std::thread at a time for an owner and publishes its state through atomics. Run joins
 * the previous function before starting RunThreadWrapper, which sets the id for as long as the
 * function runs. Id and priority meet under one mutex: SetID applies a priority chosen before the
 * start, SetPriority a later one.
 */
#include "Runtime/Threads/Thread.h"

#include "Platform/System/SignalStack.h"
#include "Runtime/Utilities/Log.h"

#include <chrono>
#include <system_error>

namespace Vorna {

Thread::~Thread()
{
    if (m_IsRunning)
        LogError("Thread was not cleaned up!");
    WaitForExit();
}

bool Thread::Run(std::function<void()> function)
{
    // Assigning to a std::thread that is still joinable would terminate the process.
    WaitForExit();
    m_IsQuitRequested = false;
    // Set before the thread exists, since a short function may finish and clear the flag before
    // the constructor returns.
    m_IsRunning = true;
    try {
        m_Thread = std::thread(&Thread::RunThreadWrapper, this, std::move(function));
        return true;
    } catch (const std::system_error&) {
        m_IsRunning = false;
        return false;
    }
}

void Thread::RunThreadWrapper(const std::function<void()>& function)
{
    const ScopedSignalStack signalStack;
    SetID(GetCurrentThreadID());
    function();
    // Cleared under the lock, so that SetPriority cannot apply a priority to the id of a thread
    // that has ended.
    SetID(0);
    m_IsRunning = false;
}

void Thread::SetID(ThreadID id)
{
    const std::scoped_lock lock(m_PriorityMutex);
    m_ID = id;
    if (id != 0 && m_Priority != ThreadPriority::Normal)
        ApplyThreadPriority(id, m_Priority);
}

void Thread::WaitForExit()
{
    if (!m_Thread.joinable())
        return;
    if (m_IsRunning)
        RequestQuit();
    m_Thread.join();
    // Something, such as the script runtime, ended the thread from within its function.
    if (m_IsRunning.exchange(false)) {
        SetID(0);
        LogError("Thread shouldn't be running anymore");
    }
}

void Thread::SetPriority(ThreadPriority priority)
{
    const std::scoped_lock lock(m_PriorityMutex);
    if (m_Priority.exchange(priority) != priority && m_ID != 0)
        ApplyThreadPriority(m_ID, priority);
}

void Thread::Sleep(double seconds)
{
    using namespace std::chrono;
    std::this_thread::sleep_for(duration_cast<milliseconds>(duration<double>(seconds)));
}

} // namespace Vorna

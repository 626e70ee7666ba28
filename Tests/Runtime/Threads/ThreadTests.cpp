/*
 * Starts real threads and checks how they quit, take priorities and handle signals, along with the
 * mutex and semaphore beside them. Most thread tests run SpinUntilQuit, which keeps a thread alive
 * until Kill, WaitForExit or the destructor asks it to quit. Priorities and signal stacks are read
 * back from the system.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Tests/Support/LogCapture.h"

#include <csignal>
#include <gmock/gmock.h>
#include <sys/resource.h>

namespace Vorna {
namespace {

// The loop reads the Thread object that runs it, so that object must outlive the loop.
void SpinUntilQuit(const Thread& thread)
{
    while (!thread.IsQuitRequested())
        std::this_thread::yield();
}

TEST(Thread, QuitsWhenAskedAndRunsAgain)
{
    const LogCapture log;
    Thread thread;
    // Waiting for a thread that has not been run returns at once and logs nothing.
    thread.WaitForExit();
    ASSERT_TRUE(thread.Run([&] { SpinUntilQuit(thread); }));
    EXPECT_TRUE(thread.IsRunning());
    thread.Kill();
    EXPECT_FALSE(thread.IsRunning());

    // The quit request of the first run must be cleared, or this run would see it at once.
    thread.Run([&] {
        EXPECT_FALSE(thread.IsQuitRequested() || IsMainThread());
        EXPECT_TRUE(Thread::IsCurrentThread(thread.GetID()));
    });
    while (thread.IsRunning())
        std::this_thread::yield();
    // The function has ended by itself, but the thread still has to be waited for, or its
    // destructor would complain.
    thread.WaitForExit();
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
}

TEST(Thread, ComplainsWhenDestroyedWhileRunning)
{
    const LogCapture log;
    {
        Thread thread;
        thread.Run([&] { SpinUntilQuit(thread); });
    }
    EXPECT_THAT(log.GetMessages(), testing::ElementsAre("Thread was not cleaned up!"));
}

TEST(Thread, TakesItsPriorityAtTheStartAndLater)
{
    // On Linux a nice value belongs to a thread, and an ID of 0 means the calling one.
    const int normal = getpriority(PRIO_PROCESS, 0);
    Semaphore started;
    Thread thread;
    thread.SetPriority(ThreadPriority::BelowNormal);
    thread.Run([&] {
        started.Signal();
        SpinUntilQuit(thread);
    });
    // The new thread must have started before its priority can be read.
    started.Wait();
    // Nice values end at 19, so the sum is capped in case the test itself runs at a raised value.
    EXPECT_EQ(getpriority(PRIO_PROCESS, thread.GetID()), std::min(normal + 5, 19));
    thread.SetPriority(ThreadPriority::Lowest);
    EXPECT_EQ(getpriority(PRIO_PROCESS, thread.GetID()), std::min(normal + 10, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), normal);

    const ThreadID id = thread.GetID();
    EXPECT_GT(GetThreadCPUTime(id), 0);
    // This ID is above any that Linux gives to a thread, so there is no time to report.
    EXPECT_EQ(GetThreadCPUTime(INT32_MAX >> 4), 0);
    thread.WaitForExit();
}

TEST(Thread, HandlesSignalsOnAStackOfItsOwn)
{
    // The sanitizers give threads a signal stack too, but a smaller one.
    stack_t stack{};
    Thread thread;
    // A null first argument changes nothing and reads the stack of the calling thread, so the call
    // has to be made inside it.
    thread.Run([&] { sigaltstack(nullptr, &stack); });
    thread.WaitForExit();
    // No flags means that the stack is enabled and not in use.
    EXPECT_EQ(stack.ss_flags, 0);
    EXPECT_EQ(stack.ss_size, 256u << 10);
}

TEST(Mutex, IsRecursiveAndKeepsOtherThreadsOut)
{
    Mutex mutex;
    // IsLocked is false for the owner, who could lock again, so another thread has to ask.
    const auto isLockedForOthers = [&] {
        bool isLocked = false;
        std::thread([&] { isLocked = mutex.IsLocked(); }).join();
        return isLocked;
    };
    {
        const ScopedLock outer(mutex);
        EXPECT_FALSE(mutex.IsLocked());
        EXPECT_TRUE(isLockedForOthers());
    }
    EXPECT_FALSE(isLockedForOthers());
}

TEST(Semaphore, LosesSignalsBeyondItsMaximum)
{
    Semaphore semaphore(2);
    for (int i = 0; i < 3; ++i)
        semaphore.Signal();
    // A timeout of 0 does not wait. Three signals were sent, but only two are there to take.
    EXPECT_TRUE(semaphore.WaitFor(0) && semaphore.WaitFor(0));
    EXPECT_FALSE(semaphore.WaitFor(0));
}

} // namespace
} // namespace Vorna

#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Vorna {

/// A count of signals that threads sleep on. It starts at 0, and signals beyond the maximum are lost: with the default
/// of 1 it says "there is something to look at".
class Semaphore {
public:
    explicit Semaphore(int32_t maximumCount = 1) : m_MaximumCount(maximumCount) {}

    void Signal();
    void Wait();
    /// False when the time ran out first.
    bool WaitFor(double seconds);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Signalled;
    int32_t m_Count = 0;
    const int32_t m_MaximumCount;
};

} // namespace Vorna

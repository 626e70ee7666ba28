#include "Runtime/Threads/Semaphore.h"

namespace Vorna {

void Semaphore::Signal()
{
    // Notified under the lock, since the woken thread may destroy the semaphore.
    const std::scoped_lock lock(m_Mutex);
    if (m_Count < m_MaximumCount) {
        ++m_Count;
        m_Signalled.notify_one();
    }
}

void Semaphore::Wait()
{
    std::unique_lock lock(m_Mutex);
    m_Signalled.wait(lock, [this] { return m_Count > 0; });
    --m_Count;
}

bool Semaphore::WaitFor(double seconds)
{
    std::unique_lock lock(m_Mutex);
    if (!m_Signalled.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Count > 0; }))
        return false;
    --m_Count;
    return true;
}

} // namespace Vorna

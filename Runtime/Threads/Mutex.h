#pragma once

#include <mutex>

namespace Vorna {

/// A lock that its owner may take again.
class Mutex {
public:
    void Lock() { m_Mutex.lock(); }
    void Unlock() { m_Mutex.unlock(); }
    bool TryLock() { return m_Mutex.try_lock(); }

    /// Whether another thread holds it just now.
    bool IsLocked()
    {
        if (!TryLock())
            return true;
        Unlock();
        return false;
    }

private:
    std::recursive_mutex m_Mutex;
};

class [[nodiscard]] ScopedLock {
public:
    explicit ScopedLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~ScopedLock() { m_Mutex.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex& m_Mutex;
};

} // namespace Vorna

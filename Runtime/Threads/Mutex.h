#pragma once

#include <mutex>

namespace Vorna {

/// A lock that its owner may take again.
class Mutex {
public:
    void Lock()
    {
        m_Mutex.lock();
        ++m_Depth;
    }

    void Unlock()
    {
        --m_Depth;
        m_Mutex.unlock();
    }

    bool TryLock()
    {
        if (!m_Mutex.try_lock())
            return false;
        ++m_Depth;
        return true;
    }

    /// Whether another thread holds it just now.
    bool IsLocked()
    {
        if (!TryLock())
            return true;
        Unlock();
        return false;
    }

    /// How many times the calling thread holds it.
    int CountOwnLocks()
    {
        const std::unique_lock lock(m_Mutex, std::try_to_lock);
        return lock ? m_Depth : 0;
    }

private:
    std::recursive_mutex m_Mutex;
    int m_Depth = 0;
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

/// Lets go of a mutex for a while, however many times this thread holds it, if at all.
class [[nodiscard]] ScopedUnlock {
public:
    explicit ScopedUnlock(Mutex& mutex) : m_Mutex(mutex), m_Depth(mutex.CountOwnLocks())
    {
        for (int i = 0; i < m_Depth; ++i)
            m_Mutex.Unlock();
    }

    ~ScopedUnlock()
    {
        for (int i = 0; i < m_Depth; ++i)
            m_Mutex.Lock();
    }

    ScopedUnlock(const ScopedUnlock&) = delete;
    ScopedUnlock& operator=(const ScopedUnlock&) = delete;

private:
    Mutex& m_Mutex;
    const int m_Depth;
};

} // namespace Vorna

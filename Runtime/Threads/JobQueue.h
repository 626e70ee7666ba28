#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

namespace Vorna {

enum class Blocking : bool { No, Yes };

/// A first-in, first-out ring of small records for any number of threads. Producers and consumers have a lock each, and
/// meet only when the ring grows.
template <class Record> class JobQueue {
    static_assert(std::is_trivially_copyable_v<Record>);

public:
    /// Without a capacity the queue grows as needed.
    explicit JobQueue(size_t capacity = 0)
        : m_IsGrowable(capacity == 0),
          m_SlotCount((m_IsGrowable ? kInitialCapacity : capacity) + 1),
          m_Slots(std::make_unique<Record[]>(m_SlotCount))
    {
    }

    /// False when the queue is full, and can neither grow nor be waited for.
    bool Push(const Record& record, Blocking blocking)
    {
        std::unique_lock lock(m_Producers.mutex);
        while (GetSlotAfter(m_WriteIndex) == m_ReadIndex) {
            if (!m_IsGrowable && blocking == Blocking::Yes)
                m_Producers.Wait(lock);
            else if (!m_IsGrowable || !Grow())
                return false;
        }
        m_Slots[m_WriteIndex] = record;
        m_WriteIndex = GetSlotAfter(m_WriteIndex);
        m_Consumers.mayProceed.Signal();
        m_Producers.WakeNext();
        return true;
    }

    /// False when the queue is empty and the call does not block.
    bool Pop(Record& record, Blocking blocking)
    {
        if (blocking == Blocking::No && IsEmpty())
            return false;
        std::unique_lock lock(m_Consumers.mutex);
        while (IsEmpty()) {
            if (blocking == Blocking::No)
                return false;
            m_Consumers.Wait(lock);
        }
        record = m_Slots[m_ReadIndex];
        m_ReadIndex = GetSlotAfter(m_ReadIndex);
        m_Producers.mayProceed.Signal();
        m_Consumers.WakeNext();
        return true;
    }

    bool TryPop(Record& record) { return Pop(record, Blocking::No); }

    /// Grows the ring now, if it must, so that `count` more pushes take no memory. False when a fixed ring lacks the
    /// room or the memory cannot be had.
    bool Reserve(size_t count)
    {
        const std::scoped_lock lock(m_Producers.mutex);
        while (m_SlotCount - 1 - CountRecords() < count) {
            if (!m_IsGrowable || !Grow())
                return false;
        }
        return true;
    }

    size_t GetSize()
    {
        const std::scoped_lock lock(m_Producers.mutex);
        return CountRecords();
    }

private:
    static constexpr size_t kInitialCapacity = 32;

    /// The producers, or the consumers.
    struct Side {
        std::mutex mutex;
        Semaphore mayProceed;
        int32_t waiting = 0;

        void Wait(std::unique_lock<std::mutex>& lock)
        {
            ++waiting;
            lock.unlock();
            mayProceed.Wait();
            lock.lock();
            --waiting;
        }

        /// The semaphore holds one signal only, so each thread that got through passes one on.
        void WakeNext()
        {
            if (waiting > 0)
                mayProceed.Signal();
        }
    };

    /// One slot always stays free, which tells a full ring from an empty one.
    bool IsEmpty() const { return m_ReadIndex == m_WriteIndex; }
    size_t GetSlotAfter(size_t slot) const { return slot + 1 == m_SlotCount ? 0 : slot + 1; }
    /// The caller holds the producers' lock, so that no record is added meanwhile.
    size_t CountRecords() const { return (m_WriteIndex + m_SlotCount - m_ReadIndex) % m_SlotCount; }

    /// The caller holds the producers' lock.
    bool Grow()
    {
        std::unique_ptr<Record[]> slots(new (std::nothrow) Record[2 * m_SlotCount]);
        if (!slots)
            return false;

        const std::scoped_lock lock(m_Consumers.mutex);
        std::copy_n(m_Slots.get(), m_SlotCount, slots.get());
        if (m_WriteIndex < m_ReadIndex) {
            std::copy_n(m_Slots.get(), m_WriteIndex.load(), slots.get() + m_SlotCount);
            m_WriteIndex += m_SlotCount;
        }
        m_Slots = std::move(slots);
        m_SlotCount *= 2;
        return true;
    }

    const bool m_IsGrowable;
    size_t m_SlotCount;
    std::unique_ptr<Record[]> m_Slots;
    std::atomic<size_t> m_ReadIndex = 0;
    std::atomic<size_t> m_WriteIndex = 0;
    Side m_Producers;
    Side m_Consumers;
};

} // namespace Vorna

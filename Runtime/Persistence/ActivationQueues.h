#pragma once

#include "Runtime/Persistence/SparseTable.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace Vorna {

class Object;

enum class ActivationQueue : uint8_t {
    Incremental, ///< Activated a few in each frame.
    Deferred,    ///< Activated all at once, when their operation is integrated.
};

/// The objects that the loader thread has created and the main thread has not yet taken over. An object is registered
/// in the very step in which it leaves, so whoever looks here first and in the instance id map second cannot miss it.
/// The lock is never held while other code runs.
class ActivationQueues {
public:
    /// Deletes the objects that still wait.
    ~ActivationQueues();

    // Loader thread. An object is added before it is filled, so that a circle of references finds it.
    void Add(Object& object, ActivationQueue queue);
    void MarkComplete(const Object& object);

    // Any thread.
    /// The object may not be complete.
    Object* Find(int32_t instanceID) const;
    bool IsEmpty(ActivationQueue queue) const;

    // Main thread. These register the object that they give; it is null unless that object is there and complete.
    Object* Take(int32_t instanceID);
    Object* TakeFirst(ActivationQueue queue);
    /// Waits for an object that is being filled, and so is null only when the queue is empty.
    Object* AwaitFirst(ActivationQueue queue);

private:
    struct Entry {
        Object* object = nullptr;
        ActivationQueue queue = ActivationQueue::Deferred;
        bool isComplete = false;
    };

    Object* TakeLocked(int32_t instanceID);

    mutable std::mutex m_Lock;
    std::condition_variable m_Completed;
    SparseTable<Entry> m_Entries;
    /// For each queue. The id of an object that left out of turn stays until it reaches the front.
    std::array<std::deque<int32_t>, 2> m_Order;
    std::atomic<size_t> m_Count = 0; ///< Spares a synchronous load the lock.
};

} // namespace Vorna

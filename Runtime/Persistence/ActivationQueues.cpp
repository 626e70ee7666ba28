/*
 * Hands objects from the loader thread to the main thread. A table finds entries by instance id,
 * while a list of ids for each queue keeps the order in which they were added; one lock guards
 * both. Completing an entry makes it available to be taken and wakes a waiting `AwaitFirst`.
 */
#include "Runtime/Persistence/ActivationQueues.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {
namespace {

constexpr ProfilerSampleInfo kFindSample{"Loading.FindInThreadedActivationQueue", ProfilerGroup::Loading};

constexpr size_t ToIndex(ActivationQueue queue)
{
    return static_cast<size_t>(queue);
}

} // namespace

ActivationQueues::~ActivationQueues()
{
    m_Entries.ForEachValue([](const Entry& entry) {
        // So that it goes alone, and does not reach for its components or children.
        entry.object->SetPersistent(true);
        DeleteObjectInternal(entry.object);
    });
}

void ActivationQueues::Add(Object& object, ActivationQueue queue)
{
    const std::scoped_lock lock(m_Lock);
    m_Entries.Set(object.GetInstanceID(), {&object, queue});
    m_Order[ToIndex(queue)].push_back(object.GetInstanceID());
    ++m_Count;
}

// The object must have been added and not yet taken, because the lookup is not checked.
void ActivationQueues::MarkComplete(const Object& object)
{
    const std::scoped_lock lock(m_Lock);
    m_Entries.Find(object.GetInstanceID())->isComplete = true;
    m_Completed.notify_one();
}

Object* ActivationQueues::Find(int32_t instanceID) const
{
    if (m_Count == 0)
        return nullptr;
    const ScopedProfilerSample sample(kFindSample);
    const std::scoped_lock lock(m_Lock);
    const Entry* entry = m_Entries.Find(instanceID);
    return entry ? entry->object : nullptr;
}

bool ActivationQueues::IsEmpty(ActivationQueue queue) const
{
    const std::scoped_lock lock(m_Lock);
    return m_Order[ToIndex(queue)].empty();
}

Object* ActivationQueues::Take(int32_t instanceID)
{
    if (m_Count == 0)
        return nullptr;
    const ScopedProfilerSample sample(kFindSample);
    const std::scoped_lock lock(m_Lock);
    return TakeLocked(instanceID);
}

// Gives null while the first object is incomplete, even if later ones are ready, so the order
// holds.
Object* ActivationQueues::TakeFirst(ActivationQueue queue)
{
    const std::scoped_lock lock(m_Lock);
    const std::deque<int32_t>& order = m_Order[ToIndex(queue)];
    return order.empty() ? nullptr : TakeLocked(order.front());
}

Object* ActivationQueues::AwaitFirst(ActivationQueue queue)
{
    std::unique_lock lock(m_Lock);
    const std::deque<int32_t>& order = m_Order[ToIndex(queue)];
    if (order.empty())
        return nullptr;
    // Waiting releases the lock, which lets the loader thread mark the object complete.
    m_Completed.wait(lock, [&] { return m_Entries.Find(order.front())->isComplete; });
    return TakeLocked(order.front());
}

// The caller holds `m_Lock`.
Object* ActivationQueues::TakeLocked(int32_t instanceID)
{
    const Entry* found = m_Entries.Find(instanceID);
    if (!found || !found->isComplete)
        return nullptr;

    // A copy, because the entry is erased before its fields are last used.
    const Entry taken = *found;
    taken.object->RegisterInstanceID();
    m_Entries.Erase(instanceID);
    --m_Count;

    std::deque<int32_t>& order = m_Order[ToIndex(taken.queue)];
    // Keeps a waiting object's id at the front, which `AwaitFirst` relies on when it looks that id
    // up unchecked. With 7, 8, 9 queued, taking 8 leaves the list as it is; taking 7 then drops
    // both 7 and 8.
    for (; !order.empty(); order.pop_front()) {
        if (const Entry* first = m_Entries.Find(order.front()); first && first->queue == taken.queue)
            break;
    }
    return taken.object;
}

} // namespace Vorna

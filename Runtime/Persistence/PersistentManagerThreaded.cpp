/*
 * Reads objects on the loader thread and activates them on the main thread, with `m_Queues` as the
 * handover between the two. The bulk loads turn path ids into instance ids and pass each to
 * `LoadObjectThreaded`, which creates the object unregistered, queues it, fills it and marks it
 * complete. Loading holds `m_Lock` throughout, while the activation methods do not take it
 * themselves, so the main thread can activate finished objects during a bulk load.
 */
#include "Platform/System/Clock.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Persistence/PersistentStream.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr double kLongActivationMilliseconds = 30;

} // namespace

Object* PersistentManager::LoadObjectThreaded(int32_t instanceID)
{
    const ScopedLock lock(m_Lock);
    // In this order, because the main thread may be moving the object from the one place to the other.
    if (Object* queued = FindInActivationQueue(instanceID))
        return queued;
    if (Object* loaded = FindObjectThreadSafe(instanceID))
        return loaded;

    const StoredObject stored = FindStoredObject(instanceID);
    if (!stored)
        return nullptr;
    Object* object = CreateObjectFromClassID(stored.info->classID, instanceID, ObjectCreationMode::CreateUnregistered);
    if (!object)
        return nullptr;

    // Queued before it is read: if reading it leads back to the same id, the lookup above finds it
    // instead of creating a second object.
    m_Queues.Add(*object, m_QueueOfBulkLoad);
    ReadNewObject(stored, *object, ReadingThread::Loader);
    if (m_Remapper.IsPreallocated(instanceID))
        object->SetPersistent(false);
    object->OnAfterThreadedLoad();
    // Must come last, since a complete object may be taken by the main thread at once.
    m_Queues.MarkComplete(*object);
    return object;
}

void PersistentManager::LoadObjectsThreaded(std::span<const int32_t> instanceIDs, ActivationQueue queue)
{
    const ScopedLock lock(m_Lock);
    // Objects that are loaded through references meanwhile join this queue too. The reset below
    // sends later single loads to the deferred one.
    m_QueueOfBulkLoad = queue;
    for (const int32_t instanceID : instanceIDs)
        LoadObjectThreaded(instanceID);
    m_QueueOfBulkLoad = ActivationQueue::Deferred;
}

bool PersistentManager::LoadFileCompletelyThreaded(std::string_view path, ActivationQueue queue, FileBinding binding)
{
    const ScopedLock lock(m_Lock);
    // Opening the file first tells one that cannot be opened, which gives false, from one without
    // objects, which gives true.
    return GetSerializedFile(path) && LoadFileCompletelyThreaded(path, GetAllFileIDs(path), queue, binding);
}

bool PersistentManager::LoadFileCompletelyThreaded(std::string_view path, std::span<const int32_t> pathIDs,
                                                   ActivationQueue queue, FileBinding binding)
{
    const ScopedLock lock(m_Lock);
    const int32_t fileIndex = InsertPathName(path);
    if (!GetStream(fileIndex))
        return false;

    if (binding == FileBinding::Preallocated) {
        // Ids 3, 12 and 7 give 12, and negative ids alone give 0. The empty case is split off
        // because `std::ranges::max` needs at least one element.
        const int32_t highestPathID = pathIDs.empty() ? 0 : std::max(0, std::ranges::max(pathIDs));
        if (!m_Remapper.SetupPreallocatedRange(fileIndex, highestPathID)) {
            LogError("The path ids of the file '" + std::string(path) + "' are too large.");
            return false;
        }
    }

    std::vector<int32_t> instanceIDs;
    instanceIDs.reserve(pathIDs.size());
    for (const int32_t pathID : pathIDs)
        instanceIDs.push_back(m_Remapper.GetOrCreateInstanceID({fileIndex, pathID}));
    LoadObjectsThreaded(instanceIDs, queue);
    // Only now, because `LoadObjectThreaded` asks `IsPreallocated` for each object it reads, to
    // decide whether to cut it loose from the file.
    m_Remapper.ClearPreallocatedRange();
    return true;
}

Object* PersistentManager::ActivateFromQueue(int32_t instanceID)
{
    if (Object* object = m_Queues.Take(instanceID))
        return AwakeFromLoad(*object, ReadingThread::Loader);
    // `Take` gives null both for an absent object and for an incomplete one; only the latter is
    // still found here.
    if (IsInActivationQueue(instanceID))
        LogError("Internal thread activation error. Activating object that has not been fully thread loaded.");
    return nullptr;
}

void PersistentManager::IntegrateThreadedObjects(double seconds)
{
    const double start = GetTimeSinceStartup();
    while (Object* queued = m_Queues.TakeFirst(ActivationQueue::Incremental)) {
        const double before = GetTimeSinceStartup();
        const Object* object = AwakeFromLoad(*queued, ReadingThread::Loader);
        const double after = GetTimeSinceStartup();

        if (const double milliseconds = (after - before) * 1000; object && milliseconds > kLongActivationMilliseconds) {
            PrintToConsole("Long thread activation time (%d ms) for object %s (%s)\n", static_cast<int>(milliseconds),
                           object->GetName().c_str(), object->GetClassName().c_str());
        }
        // Checked after each object, so the last one may overrun: with 4 ms to spend and objects
        // of 3 ms, the second ends at 6 ms and stops the loop.
        if (after - start >= seconds)
            break;
    }
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    for (const ActivationQueue queue : {ActivationQueue::Incremental, ActivationQueue::Deferred}) {
        while (Object* object = m_Queues.AwaitFirst(queue))
            AwakeFromLoad(*object, ReadingThread::Loader);
    }
}

} // namespace Vorna

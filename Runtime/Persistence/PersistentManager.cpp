/*
 * Maps instance ids to objects in files, reads those objects, and cuts their ties to the files. An
 * id leads through m_Remapper to a file index and a path id, which FindStoredObject turns into an
 * open stream and an object record. ReadObject first takes what the loader thread has queued and
 * otherwise reads under m_Lock; a new object passes through AwakeFromLoad before it is returned.
 * Methods that hold the lock call others that take it again, so it has to be recursive. The
 * unpersist methods remove the mapping and clear the persistent flag, but leave the object in
 * memory.
 */
#include "Runtime/Persistence/PersistentManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Persistence/PersistentStream.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

PersistentManager* gPersistentManager = nullptr;

} // namespace

// Needs a living manager; where there may be none, FindPersistentManager gives null instead.
PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* FindPersistentManager()
{
    return gPersistentManager;
}

PersistentManager::PersistentManager(ConsistencyCheck consistencyCheck, size_t cacheBlockBudget)
    : m_ConsistencyCheck(consistencyCheck), m_CacheBlockBudget(cacheBlockBudget)
{
    VORNA_ASSERT(gPersistentManager == nullptr);
    gPersistentManager = this;
    SetObjectStore(this);
}

PersistentManager::~PersistentManager()
{
    const ScopedLock lock(m_Lock);
    m_Streams.clear();
    SetObjectStore(nullptr);
    gPersistentManager = nullptr;
}

int32_t PersistentManager::GetInstanceIDForPathID(std::string_view path, int32_t pathID)
{
    const ScopedLock lock(m_Lock);
    return m_Remapper.GetOrCreateInstanceID({InsertPathName(path), pathID});
}

std::string PersistentManager::InstanceIDToPathName(int32_t instanceID)
{
    const ScopedLock lock(m_Lock);
    const auto identifier = m_Remapper.InstanceIDToIdentifier(instanceID);
    return identifier ? PathIndexToPathName(identifier->fileIndex) : std::string();
}

// Takes no lock itself, so callers hold m_Lock. An id without a mapping, or one whose file has no
// stream, gives no record.
PersistentManager::StoredObject PersistentManager::FindStoredObject(int32_t instanceID)
{
    StoredObject stored;
    if (const auto identifier = m_Remapper.InstanceIDToIdentifier(instanceID)) {
        stored.stream = GetStream(identifier->fileIndex);
        if (stored.stream)
            stored.info = stored.stream->GetFile().FindObjectInfo(identifier->pathID);
    }
    return stored;
}

ClassID PersistentManager::GetSerializedClassID(int32_t instanceID)
{
    const ScopedLock lock(m_Lock);
    const StoredObject stored = FindStoredObject(instanceID);
    return stored ? stored.info->classID : ClassID::Undefined;
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    VORNA_PROFILE("Loading.IsObjectAvailaable", Loading);
    // An id that waits in the activation queue counts without a look at its file; otherwise its
    // stored class must be one that can be created. Ids of 0 and below never count.
    return instanceID > 0 && (IsInActivationQueue(instanceID) || CanCreateClass(GetSerializedClassID(instanceID)));
}

bool PersistentManager::BelongsToFile(int32_t instanceID)
{
    const ScopedLock lock(m_Lock);
    return m_Remapper.InstanceIDToIdentifier(instanceID).has_value();
}

std::vector<int32_t> PersistentManager::GetAllFileIDs(std::string_view path)
{
    const ScopedLock lock(m_Lock);
    const SerializedFile* file = GetSerializedFile(path);
    return file ? file->GetAllFileIDs() : std::vector<int32_t>();
}

std::vector<int32_t> PersistentManager::GetInstanceIDsOfFile(std::string_view path)
{
    const ScopedLock lock(m_Lock);
    const int32_t fileIndex = InsertPathName(path);
    // Objects that nothing has referred to yet get their ids here, or the remapper's list would
    // leave them out.
    for (const int32_t pathID : GetAllFileIDs(path))
        m_Remapper.GetOrCreateInstanceID({fileIndex, pathID});

    std::vector<int32_t> instanceIDs = m_Remapper.GetInstanceIDsOfFile(fileIndex);
    std::erase_if(instanceIDs, [](int32_t instanceID) { return !IsInstanceIDAvailable(instanceID); });
    return instanceIDs;
}

std::vector<int32_t> PersistentManager::GetLoadedInstanceIDsOfFile(std::string_view path)
{
    const ScopedLock lock(m_Lock);
    // Goes by the ids that exist already and does not ask the file for its objects, since whatever
    // is in memory has an id.
    std::vector<int32_t> instanceIDs = m_Remapper.GetInstanceIDsOfFile(InsertPathName(path));
    std::erase_if(instanceIDs, [](int32_t instanceID) { return !FindObject(instanceID); });
    return instanceIDs;
}

void PersistentManager::ReserveInstanceIDs()
{
    const ScopedLock lock(m_Lock);
    m_Remapper.ReserveInstanceIDs();
    ClampNextInstanceID();
}

Object* PersistentManager::ReadObject(int32_t instanceID)
{
    VORNA_PROFILE("Loading.ReadObject", Loading);
    // Tried before the lock, so that an object which has been read already need not wait for the
    // loader thread to finish another.
    if (Object* queued = m_Queues.Take(instanceID))
        return AwakeFromLoad(*queued, ReadingThread::Loader);

    // The loader thread may be at this very object; it is through with it once it lets go of the lock.
    const ScopedLock lock(m_Lock);
    return ReadAndAwake(instanceID);
}

Object* PersistentManager::ReadAndAwake(int32_t instanceID)
{
    // Checked under the lock as well: the loader may have queued the object after ReadObject found
    // nothing to take.
    if (IsInActivationQueue(instanceID))
        return ActivateFromQueue(instanceID);
    if (Object* loaded = FindObject(instanceID))
        return loaded;

    const StoredObject stored = FindStoredObject(instanceID);
    Object* object = stored ? CreateObjectFromClassID(stored.info->classID, instanceID) : nullptr;
    if (!object)
        return nullptr;
    ReadNewObject(stored, *object, ReadingThread::Main);
    return AwakeFromLoad(*object, ReadingThread::Main);
}

void PersistentManager::ReadNewObject(const StoredObject& stored, Object& object, ReadingThread thread)
{
    stored.stream->GetFile().ReadObject(*stored.info, object, thread, *stored.stream);
    // Components that cannot be loaded are dropped here, before the awake step gets to see the
    // game object.
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&object))
        gameObject->DropUnavailableComponents([](int32_t id) { return GetPersistentManager().IsObjectAvailable(id); });
}

Object* PersistentManager::AwakeFromLoad(Object& object, ReadingThread thread) const
{
    // The steps below may delete the object, so it is looked up again before each further use, and
    // null is returned if it is gone.
    const LazyPtr<Object> survivor(&object);
    // Objects that ReadObject takes from the queue skip this check, as they come with
    // ReadingThread::Loader.
    if (thread == ReadingThread::Main && m_ConsistencyCheck == ConsistencyCheck::Run)
        object.CheckConsistency();
    if (survivor.GetIfResolved())
        object.OnAfterLoad(thread == ReadingThread::Main ? LoadMode::FromDisk
                                                         : LoadMode::FromDisk | LoadMode::Threaded);
    if (!survivor.GetIfResolved())
        return nullptr;

    // An active game object has loaded its components by now. Activating any other one claims them.
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&object); gameObject && gameObject->IsActive())
        gameObject->DropForeignComponents();
    // Done last, so that changes made while awakening do not leave the object marked as dirty.
    if (survivor.GetIfResolved())
        object.ClearDirty();
    return survivor.GetIfResolved();
}

bool PersistentManager::LoadFileCompletely(std::string_view path)
{
    const ScopedLock lock(m_Lock);
    return GetSerializedFile(path) && LoadFileCompletely(path, GetAllFileIDs(path));
}

bool PersistentManager::LoadFileCompletely(std::string_view path, std::span<const int32_t> pathIDs)
{
    VORNA_PROFILE("Loading.LoadFile", Loading);
    const ScopedLock lock(m_Lock);
    const int32_t fileIndex = InsertPathName(path);
    // False means that the file has no stream; single objects that fail to load do not change the
    // result.
    if (!GetStream(fileIndex))
        return false;
    for (const int32_t pathID : pathIDs)
        ReadAndAwake(m_Remapper.GetOrCreateInstanceID({fileIndex, pathID}));
    return true;
}

void PersistentManager::ReloadFromDisk(Object& object)
{
    VORNA_PROFILE("Loading.ReadObject", Loading);
    const ScopedLock lock(m_Lock);
    if (!BelongsToFile(object.GetInstanceID())) {
        LogError("Trying to reload asset from disk that is not stored on disk", &object);
        return;
    }
    const StoredObject stored = FindStoredObject(object.GetInstanceID());
    // The id can be mapped although its file or record cannot be found, which is a different error
    // from having no mapping.
    if (!stored) {
        LogError("Trying to reload asset but can't find object on disk", &object);
        return;
    }
    // Reads into the existing object, so pointers to it stay valid unless the awake step deletes
    // it.
    stored.stream->GetFile().ReadObject(*stored.info, object, ReadingThread::Main, *stored.stream);
    AwakeFromLoad(object, ReadingThread::Main);
}

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode)
{
    VORNA_PROFILE("Loading.MakeObjectUnpersistent", Loading);
    // A loaded object without the flag has nothing to undo. An id with no object goes on, since it
    // may still be mapped or queued.
    if (const Object* object = FindObject(instanceID); object && !object->IsPersistent())
        return;

    const ScopedLock lock(m_Lock);
    // The record is found through the mapping, so this has to come before Remove.
    if (mode == UnpersistMode::DestroyFromFile) {
        if (const StoredObject stored = FindStoredObject(instanceID))
            stored.stream->GetFile().MarkObjectDestroyed(stored.info->pathID);
    }
    m_Remapper.Remove(instanceID);
    ClearPersistentFlag(instanceID);
}

void PersistentManager::MakeFileObjectsUnpersistent(std::string_view path)
{
    const ScopedLock lock(m_Lock);
    if (const std::optional<int32_t> fileIndex = FindPathName(path)) {
        // The remapper hands back the ids it has dropped, so that their objects can lose the flag
        // too.
        for (const int32_t instanceID : m_Remapper.RemoveCompleteFile(*fileIndex))
            ClearPersistentFlag(instanceID);
    }
}

void PersistentManager::ForgetFileObjects(std::string_view path, bool (*isKept)(const Object& object))
{
    const ScopedLock lock(m_Lock);
    const int32_t fileIndex = InsertPathName(path);
    for (const int32_t pathID : GetAllFileIDs(path))
        m_Remapper.GetOrCreateInstanceID({fileIndex, pathID});

    // Each object is looked up once; the order does not matter, since forgetting runs no code. The profile shows what
    // `MakeObjectUnpersistent` of each id would: every id is asked whether it is available first, and each object that
    // is let go is a sample of its own.
    std::vector<std::pair<int32_t, Object*>> available;
    for (const int32_t instanceID : m_Remapper.CollectInstanceIDsOfFile(fileIndex)) {
        if (Object* object = FindObject(instanceID); object || IsObjectAvailable(instanceID))
            available.emplace_back(instanceID, object);
    }
    // The pointers gathered above are used without another lookup, so isKept must not destroy
    // objects. It is asked only about loaded ones; an object that is unloaded or still queued is
    // let go.
    for (const auto [instanceID, object] : available) {
        if (object && isKept(*object))
            continue;
        VORNA_PROFILE("Loading.MakeObjectUnpersistent", Loading);
        if (object && !object->IsPersistent())
            continue;
        m_Remapper.Remove(instanceID);
        if (object)
            object->SetPersistent(false);
        else if (Object* queued = FindInActivationQueue(instanceID))
            queued->SetPersistent(false);
    }
}

// An object may still wait in the activation queue; its flag is cleared there, or it would be
// activated as persistent without a mapping.
void PersistentManager::ClearPersistentFlag(int32_t instanceID)
{
    if (Object* loaded = FindObject(instanceID))
        loaded->SetPersistent(false);
    else if (Object* queued = FindInActivationQueue(instanceID))
        queued->SetPersistent(false);
}

} // namespace Vorna

#pragma once

#include "Runtime/BaseClasses/ObjectStore.h"
#include "Runtime/Persistence/ActivationQueues.h"
#include "Runtime/Persistence/Remapper.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"

#include <set>
#include <string_view>

namespace Vorna {

/// The name under which files refer to the built-in resources, and where they lie in the data folder.
inline constexpr std::string_view kBuiltinResourcesName = "library/vorna default resources";
inline constexpr std::string_view kBuiltinResourcesPath = "vorna/vorna default resources";

/// Whether objects that the main thread reads get a `CheckConsistency` before their after-load call.
enum class ConsistencyCheck { Skip, Run };

/// What becomes of a file's objects when the loader thread reads them.
enum class FileBinding {
    Persistent,   ///< They are assets, which belong to their file.
    Preallocated, ///< They are a scene: they get a run of new ids, and no longer refer to the file.
};

/// Owns every open serialized file, and is the only way from an instance id to a stored object. Files open on first
/// need; one that is missing or invalid gives no objects, and is tried again at the next request. A path is the name of
/// a stream that was loaded, the alias, or a file inside the data folder; nothing else is ever opened.
///
/// There is one at a time, and it is the object store while it lives. The thread that makes it is the main thread.
/// Any thread may call what is not marked otherwise. The loader thread holds the lock for a whole bulk load, so the
/// main thread then waits for everything but the activation of what is queued.
class PersistentManager : public ObjectStore {
public:
    virtual ~PersistentManager();

    /// For several calls that must be one step: `const ScopedLock lock(manager.GetMutex());`
    Mutex& GetMutex() { return m_Lock; }

    /// The stream `name` reads the file `target`. There is one alias; set it before other threads run.
    void SetPathAlias(std::string_view name, std::string_view target);

    // Ids. None of these loads an object.
    int32_t GetInstanceIDForPathID(std::string_view path, int32_t pathID);
    /// Empty for an id that belongs to no file.
    std::string InstanceIDToPathName(int32_t instanceID);
    /// `ClassID::Undefined` when no such object is stored.
    ClassID GetSerializedClassID(int32_t instanceID);
    bool IsObjectAvailable(int32_t instanceID) override;
    bool BelongsToFile(int32_t instanceID) override;
    /// The path ids of the file's objects that can be created, in stored order.
    std::vector<int32_t> GetAllFileIDs(std::string_view path);
    /// Main thread. In increasing order: the ids of the file's objects, and those of the ones that are in memory.
    std::vector<int32_t> GetInstanceIDsOfFile(std::string_view path);
    std::vector<int32_t> GetLoadedInstanceIDsOfFile(std::string_view path);
    /// Main thread. Sets the ids that are handed out from now on apart from those of start-up.
    void ReserveInstanceIDs();

    // Loading on the main thread. Each object gets its after-load call as soon as it is read.
    /// For an object that is not in memory. Null when it cannot be loaded, or its after-load call destroyed it.
    Object* ReadObject(int32_t instanceID) override;
    /// Skips what is in memory. False when the file cannot be opened.
    bool LoadFileCompletely(std::string_view path);
    bool LoadFileCompletely(std::string_view path, std::span<const int32_t> pathIDs);
    /// Reads the stored bytes again, into the same object.
    void ReloadFromDisk(Object& object);

    // Cutting objects loose from their files, on the main thread. The streams stay open.
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override;
    void MakeFileObjectsUnpersistent(std::string_view path);
    /// Forgets each object of the file that `GetInstanceIDsOfFile` would give, as `MakeObjectUnpersistent` does, but
    /// those in memory that `isKept` holds on to. What the file holds gets ids first, as there.
    void ForgetFileObjects(std::string_view path, bool (*isKept)(const Object& object));

    // Loading on the loader thread. What is read waits in a queue, unregistered, and what is in memory is skipped.
    /// Joins the queue of the bulk load that is running, or else the deferred one. An object that is met again while it
    /// is being read is returned as far as it is filled.
    Object* LoadObjectThreaded(int32_t instanceID) override;
    void LoadObjectsThreaded(std::span<const int32_t> instanceIDs, ActivationQueue queue);
    /// False when the file cannot be opened.
    bool LoadFileCompletelyThreaded(std::string_view path, ActivationQueue queue, FileBinding binding);
    bool LoadFileCompletelyThreaded(std::string_view path, std::span<const int32_t> pathIDs, ActivationQueue queue,
                                    FileBinding binding);

    // Activation, on the main thread, registers a queued object and makes its after-load call.
    /// Null when the object is not queued or, with a log line, not complete.
    Object* ActivateFromQueue(int32_t instanceID);
    /// Works through the incremental queue until the time is up, but does at least one object.
    void IntegrateThreadedObjects(double seconds);
    /// Empties both queues. Call it when the loader thread has done its part.
    void IntegrateAllThreadedObjects();

    // These never wait for a bulk load.
    Object* FindInActivationQueue(int32_t instanceID) const { return m_Queues.Find(instanceID); }
    bool IsInActivationQueue(int32_t instanceID) const { return m_Queues.Find(instanceID) != nullptr; }
    bool HasObjectsToActivate() const { return !m_Queues.IsEmpty(ActivationQueue::Incremental); }
    /// Whether a stream was loaded under exactly this name.
    bool HasExternalStream(std::string_view name) const;

    // Streams from outside the data folder.
    bool LoadFileStream(std::string_view name, std::string_view filePath);
    /// The serialized file lies between `baseOffset` and `length`, in blocks of `MemoryBlockCacher::kBlockSize` bytes.
    /// The table and its blocks must last until the stream is unloaded.
    bool LoadMemoryStream(std::string_view name, std::span<const uint8_t* const> blocks, int32_t length,
                          int32_t baseOffset = 0);
    /// Closes any stream. Its objects stay, and their ids still lead to its name.
    void UnloadStream(std::string_view name);
    bool IsStreamLoaded(std::string_view name);
    /// Opens it if need be; null when that fails. Hold the lock for as long as the file is used.
    SerializedFile* GetSerializedFile(std::string_view path);

protected:
    /// `cacheBlockBudget` is the number of blocks that each file on disk keeps in memory.
    PersistentManager(ConsistencyCheck consistencyCheck, size_t cacheBlockBudget);

    // The numbering of path names is the subclass's. File indices are dense and start at 0. Called with the lock held.
    virtual std::optional<int32_t> FindPathName(std::string_view path) const = 0;
    virtual int32_t InsertPathName(std::string_view path) = 0;
    virtual int32_t InsertFileIdentifier(const FileIdentifier& identifier) = 0;
    virtual std::string PathIndexToPathName(int32_t fileIndex) const = 0;
    virtual FileIdentifier PathIndexToFileIdentifier(int32_t fileIndex) const = 0;

private:
    class Stream;

    /// A stored object that was found. It keeps its stream open, whatever a script does while it is read.
    struct StoredObject {
        std::shared_ptr<Stream> stream;
        const ObjectInfo* info = nullptr;

        explicit operator bool() const { return info != nullptr; }
    };

    // All of these need the lock.
    std::shared_ptr<Stream>& GetStreamSlot(int32_t fileIndex);
    /// Opens it if need be; null when that fails.
    std::shared_ptr<Stream> GetStream(int32_t fileIndex);
    std::string ResolvePath(const std::string& path) const;
    std::shared_ptr<Stream> OpenStream(int32_t fileIndex, std::unique_ptr<BlockCacher> cacher, int32_t baseOffset = 0);
    std::unique_ptr<BlockCacher> MakeFileCacher(std::string_view filePath) const;
    bool LoadExternalStream(std::string_view name, std::unique_ptr<BlockCacher> cacher, int32_t baseOffset);
    StoredObject FindStoredObject(int32_t instanceID);
    void ReadNewObject(const StoredObject& stored, Object& object, ReadingThread thread);
    Object* ReadAndAwake(int32_t instanceID);
    void ClearPersistentFlag(int32_t instanceID);

    /// Null when the object did not survive the call.
    Object* AwakeFromLoad(Object& object, ReadingThread thread) const;

    const ConsistencyCheck m_ConsistencyCheck;
    const size_t m_CacheBlockBudget;
    std::string m_AliasName;
    std::string m_AliasTarget;

    Mutex m_Lock;                                   ///< Guards the next three, and every use of a serialized file.
    std::vector<std::shared_ptr<Stream>> m_Streams; ///< By file index; null while closed.
    Remapper m_Remapper;
    ActivationQueue m_QueueOfBulkLoad = ActivationQueue::Deferred;

    ActivationQueues m_Queues;

    mutable std::mutex m_ExternalStreamsLock;
    std::set<std::string, std::less<>> m_ExternalStreams;
};

PersistentManager& GetPersistentManager();
/// Null before start-up and after clean-up, and in a program that reads no game data.
PersistentManager* FindPersistentManager();

} // namespace Vorna

#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Persistence/FileMetadata.h"

#include <memory>
#include <span>

namespace Vorna {

class ReferenceMapper;

enum class ReadingThread { Main, Loader };

/// One opened file of game data. It fills single objects on request, and keeps no track of them.
/// It has no lock of its own: whoever uses one of the persistent manager's holds that manager's lock.
class SerializedFile {
public:
    /// The file fills the stream from `baseOffset` on. Null, with a log line, when it is invalid.
    static std::unique_ptr<SerializedFile> Open(std::unique_ptr<BlockCacher> cacher, int32_t baseOffset = 0);
    ~SerializedFile();

    /// Every object that is read from now on gets all hide flags.
    void HideObjects() { m_HidesObjects = true; }

    /// Null for an object that is absent or destroyed.
    const ObjectInfo* FindObjectInfo(int32_t pathID) const;
    bool HasObject(int32_t pathID) const { return FindObjectInfo(pathID) != nullptr; }
    /// `ClassID::Undefined` unless the file has the object.
    ClassID GetClassID(int32_t pathID) const;
    /// The path ids of the objects that can be created, in table order.
    std::vector<int32_t> GetAllFileIDs() const;
    void MarkObjectDestroyed(int32_t pathID);

    std::span<const FileIdentifier> GetExternalRefs() const { return m_Metadata.externals; }
    void AddExternalRef(FileIdentifier external) { m_Metadata.externals.push_back(std::move(external)); }

    /// Fills the object and makes it persistent. Bytes that do not fit are logged, and the object keeps what was read.
    void ReadObject(const ObjectInfo& info, Object& object, ReadingThread thread, ReferenceMapper& mapper);

private:
    SerializedFile(std::unique_ptr<BlockCacher> cacher, int32_t baseOffset, FileMetadata metadata);

    bool IsStoredInCurrentLayout(int32_t typeID, Object& object);

    std::unique_ptr<BlockCacher> m_Cacher;
    int32_t m_BaseOffset;
    FileMetadata m_Metadata;
    std::map<std::pair<int32_t, ClassID>, bool> m_IsCurrentLayout; ///< By type id and class.
    bool m_HidesObjects = false;
};

/// Whether the class is part of the build and not abstract.
bool CanCreateClass(ClassID classID);

} // namespace Vorna

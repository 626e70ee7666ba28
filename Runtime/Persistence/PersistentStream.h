#pragma once

#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Serialize/ReferenceMapper.h"

namespace Vorna {

/// An open serialized file, with the translation between the file ids of its references and the manager's file indices.
/// Only the persistent manager's own files include this.
class PersistentManager::Stream final : public ReferenceMapper {
public:
    Stream(PersistentManager& manager, int32_t fileIndex, std::unique_ptr<SerializedFile> file);

    SerializedFile& GetFile() { return *m_File; }

    /// Makes an id for the target without loading it.
    int32_t FileAndPathIDToInstanceID(FileReference reference) override;
    /// The file gains an external if it needs one. An object that belongs to no file becomes a null reference.
    FileReference InstanceIDToFileAndPathID(int32_t instanceID) override;

private:
    PersistentManager& m_Manager;
    std::unique_ptr<SerializedFile> m_File;
    std::vector<int32_t> m_FileIndices; ///< By file id: the file itself, then its externals.
};

} // namespace Vorna

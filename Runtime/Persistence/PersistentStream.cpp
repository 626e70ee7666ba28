/*
 * Translates references between a file's own numbering and instance ids, by way of the manager's
 * file indices and remapper. The constructor builds the table that both directions use.
 */
#include "Runtime/Persistence/PersistentStream.h"

#include "Runtime/Profiler/ProfilerSample.h"

#include <algorithm>

namespace Vorna {

PersistentManager::Stream::Stream(PersistentManager& manager, int32_t fileIndex, std::unique_ptr<SerializedFile> file)
    : m_Manager(manager), m_File(std::move(file)), m_FileIndices{fileIndex}
{
    // Keeps the order of the externals, so file id 0 is this file and file id 2 is its second
    // external.
    for (const FileIdentifier& external : m_File->GetExternalRefs())
        m_FileIndices.push_back(m_Manager.InsertFileIdentifier(external));
}

int32_t PersistentManager::Stream::FileAndPathIDToInstanceID(FileReference reference)
{
    VORNA_PROFILE("Loading.IDRemapping", Loading);
    if (reference.pathID == 0 || reference.fileID < 0 || reference.fileID >= std::ssize(m_FileIndices))
        return 0;
    return m_Manager.m_Remapper.GetOrCreateInstanceID({m_FileIndices[reference.fileID], reference.pathID});
}

FileReference PersistentManager::Stream::InstanceIDToFileAndPathID(int32_t instanceID)
{
    VORNA_PROFILE("Loading.IDRemapping", Loading);
    const auto target = m_Manager.m_Remapper.InstanceIDToIdentifier(instanceID);
    if (!target)
        return {};

    // With indices {4, 9} and a target in file 7, `fileID` becomes 2, the position at which 7 is
    // then appended. External and index are added together to keep both lists in step.
    const auto fileID = std::ranges::find(m_FileIndices, target->fileIndex) - m_FileIndices.begin();
    if (fileID == std::ssize(m_FileIndices)) {
        m_File->AddExternalRef(m_Manager.PathIndexToFileIdentifier(target->fileIndex));
        m_FileIndices.push_back(target->fileIndex);
    }
    return {static_cast<int32_t>(fileID), target->pathID};
}

} // namespace Vorna

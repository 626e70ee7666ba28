/*
 * Numbers path names by looking them up without regard to case and appending the unknown ones, so
 * that an index is also a position in `m_PathNames`.
 */
#include "Runtime/Persistence/PlayerPersistentManager.h"

namespace Vorna {

std::optional<int32_t> PlayerPersistentManager::FindPathName(std::string_view path) const
{
    const auto found = m_FileIndices.find(path);
    return found != m_FileIndices.end() ? std::optional(found->second) : std::nullopt;
}

int32_t PlayerPersistentManager::InsertPathName(std::string_view path)
{
    if (const std::optional<int32_t> known = FindPathName(path))
        return *known;
    // Taken before the name is appended: with two names known, the new one gets index 2. Names are
    // not removed, so indices stay valid.
    const auto fileIndex = static_cast<int32_t>(m_PathNames.size());
    m_FileIndices.emplace(m_PathNames.emplace_back(path), fileIndex);
    return fileIndex;
}

int32_t PlayerPersistentManager::InsertFileIdentifier(const FileIdentifier& identifier)
{
    return InsertPathName(identifier.pathName);
}

std::string PlayerPersistentManager::PathIndexToPathName(int32_t fileIndex) const
{
    return m_PathNames[fileIndex];
}

FileIdentifier PlayerPersistentManager::PathIndexToFileIdentifier(int32_t fileIndex) const
{
    return {.pathName = m_PathNames[fileIndex]};
}

} // namespace Vorna

#pragma once

#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {

/// The player's persistent manager. It numbers path names in the order in which they are first seen; names that differ
/// only in case are one file, which keeps the spelling that came first.
class PlayerPersistentManager final : public PersistentManager {
public:
    static constexpr size_t kCacheBlockBudget = 2;

    explicit PlayerPersistentManager(ConsistencyCheck consistencyCheck = ConsistencyCheck::Skip)
        : PersistentManager(consistencyCheck, kCacheBlockBudget)
    {
    }

private:
    std::optional<int32_t> FindPathName(std::string_view path) const override;
    int32_t InsertPathName(std::string_view path) override;
    int32_t InsertFileIdentifier(const FileIdentifier& identifier) override;
    std::string PathIndexToPathName(int32_t fileIndex) const override;
    FileIdentifier PathIndexToFileIdentifier(int32_t fileIndex) const override;

    std::map<std::string, int32_t, LessIgnoreCase> m_FileIndices;
    std::vector<std::string> m_PathNames;
};

} // namespace Vorna

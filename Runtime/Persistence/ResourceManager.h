#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Persistence/PathTable.h"

namespace Vorna {

/// The list of the assets that scripts may load by path. Being listed keeps no asset in memory.
class ResourceManager final : public GlobalGameManager {
    VORNA_CLASS(ResourceManager, GlobalGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    bool IgnoreReferencesWhenMarking() const override { return true; }

    const PathTable<PPtr<Object>>& GetContainer() const { return m_Container; }
    PathRange<PPtr<Object>> GetPathRange(std::string_view path) const { return {m_Container, path}; }

    /// For building game data.
    void AddResource(std::string_view path, PPtr<Object> asset) { m_Container.emplace(ToLower(path), asset); }

private:
    PathTable<PPtr<Object>> m_Container;
};

inline ResourceManager& GetResourceManager()
{
    return GetManager<ResourceManager>();
}

} // namespace Vorna

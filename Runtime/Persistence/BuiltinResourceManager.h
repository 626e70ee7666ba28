#pragma once

#include "Runtime/BaseClasses/Object.h"

#include <map>
#include <set>
#include <span>

namespace Vorna {

/// An asset that ships with the player.
struct BuiltinResource {
    ClassID classID;
    int32_t fileID; ///< Its path id in the built-in resources file.
    std::string_view name;
};

/// What the built-in resources file may hold, and where.
std::span<const BuiltinResource> GetBuiltinResourceTable();

/// Finds the engine's own assets by name. They are loaded at their first request, and stay. Main thread only.
class BuiltinResourceManager {
public:
    /// Starts afresh with the table above. Needs the persistent manager, and reads nothing.
    void InitializeResources();
    /// A file id that is taken is reported, and registered all the same.
    void RegisterResource(const BuiltinResource& resource);

    /// The first resource of that name that is of the class and can be loaded, or null. Failures to load are logged.
    Object* GetResource(ClassID classID, std::string_view name) const;

private:
    struct Entry {
        ClassID classID;
        int32_t instanceID;
    };

    std::multimap<std::string, Entry, std::less<>> m_Resources;
    std::set<int32_t> m_RegisteredFileIDs;
};

BuiltinResourceManager& GetBuiltinResourceManager();

template <class T> T* GetBuiltinResource(std::string_view name)
{
    return static_cast<T*>(GetBuiltinResourceManager().GetResource(T::kClassID, name));
}

} // namespace Vorna

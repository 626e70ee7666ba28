/*
 * Looks up built-in resources by name and class and loads them on demand. InitializeResources
 * empties the manager and registers the table, which gives each entry an instance id. GetResource
 * later turns such an id into an object.
 */
#include "Runtime/Persistence/BuiltinResourceManager.h"

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager manager;
    return manager;
}

void BuiltinResourceManager::InitializeResources()
{
    *this = {};
    for (const BuiltinResource& resource : GetBuiltinResourceTable())
        RegisterResource(resource);
}

void BuiltinResourceManager::RegisterResource(const BuiltinResource& resource)
{
    std::string name(resource.name);
    if (!m_RegisteredFileIDs.insert(resource.fileID).second)
        LogError(FormatString("File ID %d is registered twice (%s)", resource.fileID, name.c_str()));
    const int32_t instanceID = GetPersistentManager().GetInstanceIDForPathID(kBuiltinResourcesName, resource.fileID);
    m_Resources.emplace(std::move(name), Entry{resource.classID, instanceID});
}

Object* BuiltinResourceManager::GetResource(ClassID classID, std::string_view name) const
{
    for (auto [it, end] = m_Resources.equal_range(name); it != end; ++it) {
        const Entry& entry = it->second;
        // The table's class is tested first, so that a resource of the same name but another class
        // is not loaded for nothing.
        if (!IsDerivedFromClassID(entry.classID, classID))
            continue;
        // The object's own class is tested too, since GetBuiltinResource casts the result without
        // a check. A failure moves on to the next entry of that name.
        if (Object* object = InstanceIDToObject(entry.instanceID); object && object->IsDerivedFrom(classID))
            return object;
        LogError("The resource " + it->first + " could not be loaded from the resource file!");
    }
    return nullptr;
}

} // namespace Vorna

/*
 * Lets scripts create engine objects by class name, look up the objects stored in a file, and read
 * text assets as a string or as bytes. Lookups go through the persistent manager and yield
 * instance IDs, which are wrapped in a PPtr. The calls that would write assets log an error and
 * change nothing.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/TextAsset.h"
#include "Runtime/Utilities/Log.h"

// AssetUtility and TextAsset.

namespace Vorna {
namespace {

Object* CreateEngineObject(std::string_view className)
{
    // The engine runs with one of each manager.
    const ClassID classID = ClassNameToID(className);
    // A class derived from GameManager yields null, so a script cannot make a second manager this
    // way.
    Object* object = IsDerivedFromClassID(classID, ClassID::GameManager) ? nullptr : CreateObjectFromClassID(classID);
    // Reset runs before the object is handed out, so scripts do not get one that was merely
    // allocated.
    if (object)
        object->Reset();
    return object;
}

std::vector<int32_t> ListObjects(std::string_view path)
{
    return GetPersistentManager().GetInstanceIDsOfFile(path);
}

PPtr<Object> LoadObjectOfFile(std::string_view path, size_t index)
{
    const std::vector<int32_t> instanceIDs = ListObjects(path);
    // An index past the end becomes instance ID 0, the null reference. With three objects in the
    // file, index 2 gives the last one and index 3 gives null.
    return PPtr<Object>(index < instanceIDs.size() ? instanceIDs[index] : 0);
}

void SaveAsset(ObjectWrapper*)
{
    LogError("SaveAsset is not supported in the player!");
}

void AddAssetToSameFile(ObjectWrapper*, ObjectWrapper*)
{
    LogError("AddAssetToSameFile is not supported in the player!");
}

// The span points into the asset's own text without copying it, so it holds only as long as that
// text stays unchanged.
std::span<const uint8_t> GetBytes(const TextAsset& self)
{
    return {reinterpret_cast<const uint8_t*>(self.GetScript().data()), self.GetScript().size()};
}

void BindAssets(ScriptApi& api)
{
    api.Class("static class AssetUtility")
        .Members({
            StaticMethod<&CreateEngineObject>("CreateEngineObject(className)"),
            StaticMethod<[](std::string_view path) { return ListObjects(path).size(); }>("GetObjectCountAtPath(path)"),
            StaticMethod<&LoadObjectOfFile>("LoadWithPathAndFileID(path, index)"),

            // These are for an editor.
            StaticMethod<[](ObjectWrapper* asset, MonoString*) { SaveAsset(asset); }>("CreateAsset(asset, path)"),
            StaticMethod<&SaveAsset>("SaveAsset(asset)"),
            StaticMethod<&AddAssetToSameFile>("AddAssetToSameFile(asset, existingAsset)"),
        });

    api.Class("class TextAsset : Object")
        .Members({
            Property<&TextAsset::GetScript>("text"),
            Property<&GetBytes>("bytes"),
        });
}

const BindingGroup kGroup(BindAssets);

} // namespace
} // namespace Vorna

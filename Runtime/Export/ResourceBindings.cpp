/*
 * Finds assets for scripts by path and type, in the game's resources or in an asset bundle. Either
 * source first fills an AssetList with candidates, which LoadFirst or LoadAll then loads one by
 * one and tests against the wanted type. A prefab matches by itself or through a component.
 * LoadAsync takes another way: it starts an operation and returns a request object that carries it
 * to the script.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoFunctions.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptComponents.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Persistence/AssetBundle.h"
#include "Runtime/Persistence/AsyncLoading.h"
#include "Runtime/Persistence/ResourceManager.h"

// Assets by path and type: Resources and AssetBundle.

namespace Vorna {
namespace {

/// Loading may run scripts, so the candidates are copied out of their table first, and the results are held by id.
using AssetList = std::vector<PPtr<Object>>;

/// An AssetBundleRequest.
struct RequestWrapper : PointerWrapper {
    // These fields mirror the managed class in order and type, after the pointer in the base; a
    // change on one side needs the same on the other.
    MonoObject* bundle;
    MonoString* name;
    MonoReflectionType* type;
};

void RequireType(MonoClass* type)
{
    // Tested before any candidate is loaded, so a null type raises an exception even when the path
    // matches nothing.
    if (!type)
        RaiseNullException();
}

bool IsOfType(Object* asset, MonoClass* type)
{
    // The test is made on the script object, so it follows managed inheritance: a base class
    // matches its subclasses.
    return IsInstanceOf(ObjectToScriptObject(asset), type);
}

/// A prefab also stands for its components.
Component* FindPrefabComponent(Object* asset, MonoClass* type)
{
    const auto* prefab = dynamic_pptr_cast<GameObject*>(asset);
    return prefab ? GetComponentOfScriptType(*prefab, type) : nullptr;
}

Object* LoadFirst(const AssetList& candidates, MonoClass* type)
{
    RequireType(type);
    // Order decides: the first candidate that fits wins, and for each one the asset is tried
    // before its components. Asked for a component type, a prefab in first place beats an asset of
    // that very type in second.
    for (const PPtr<Object> candidate : candidates) {
        Object* asset = candidate.Get();
        if (IsOfType(asset, type))
            return asset;
        if (Component* component = FindPrefabComponent(asset, type))
            return component;
    }
    return nullptr;
}

AssetList LoadAll(const AssetList& candidates, MonoClass* type)
{
    RequireType(type);
    AssetList found;
    for (const PPtr<Object> candidate : candidates) {
        Object* asset = candidate.Get();
        // The two tests are independent, so one prefab can add two entries: itself and its
        // component. Either is added as a PPtr, which stays valid to test if a later load destroys
        // the object.
        if (IsOfType(asset, type))
            found.push_back(candidate);
        if (Component* component = FindPrefabComponent(asset, type))
            found.emplace_back(component);
    }
    return found;
}

// Resources

bool IsInFolder(std::string_view path, std::string_view folder)
{
    // For the folder "ui/icons", the path "ui/icons/a" fits because a slash follows the 8 matching
    // characters, while "ui/iconset" has an s there and does not. The path "ui/icons" itself fits,
    // and an empty folder takes everything. A path shorter than the folder fails the first
    // comparison, so the index stays in range.
    return EqualsIgnoreCase(path.substr(0, folder.size()), folder) &&
           (folder.empty() || path.size() == folder.size() || path[folder.size()] == '/');
}

Object* LoadResource(std::string_view path, MonoClass* type)
{
    AssetList candidates;
    // Several assets may share one path; the type then picks among them.
    for (const auto& entry : GetResourceManager().GetPathRange(path))
        candidates.push_back(entry.second);
    return LoadFirst(candidates, type);
}

AssetList LoadFolder(std::string_view folder, MonoClass* type)
{
    AssetList candidates;
    // Goes through the whole container, so the cost grows with all resources, not with the
    // folder's size.
    for (const auto& [path, asset] : GetResourceManager().GetContainer()) {
        if (IsInFolder(path, folder))
            candidates.push_back(asset);
    }
    return LoadAll(candidates, type);
}

void BindResources(ScriptApi& api)
{
    api.Class("static class Resources")
        .Members({
            StaticMethod<&LoadResource>("Load(path, type)"),
            StaticMethod<&LoadFolder>("LoadAll(folder, type)"),
            StaticMethod<&GetBuiltinResourceFromScript>("GetBuiltinResource(type, path)"),
            // A built game no longer knows where its assets came from.
            StaticMethod<[](MonoString*, MonoClass*) -> Object* { return nullptr; }>("LoadAssetAtPath(path, type)"),
        });
}

// AssetBundle

AssetList ListAssets(const auto& entries)
{
    // Takes any range of pairs whose second part has an asset member, so it serves both a path
    // range and the whole container.
    AssetList assets;
    for (const auto& entry : entries)
        assets.push_back(entry.second.asset);
    return assets;
}

Object* LoadFromBundle(const AssetBundle& self, std::string_view name, MonoClass* type)
{
    return LoadFirst(ListAssets(self.GetPathRange(name)), type);
}

AssetList LoadWholeBundle(const AssetBundle& self, MonoClass* type)
{
    return LoadAll(ListAssets(self.GetContainer()), type);
}

MonoObject* LoadAsync(AssetBundle& self, MonoString* name, MonoReflectionType* type)
{
    MonoClass* requestClass = GetCommonScriptingClasses().assetBundleRequest;
    auto* request = static_cast<RequestWrapper*>(mono_object_new(mono_domain_get(), requestClass));
    // release() hands the operation over to the request, which is from here on the sole holder of
    // the pointer.
    request->ptr = LoadAssetBundleAssetAsync(self, MonoStringToString(name)).release();
    // mono_object_new has run no constructor, so the remaining fields are set by hand. They also
    // keep the bundle's script object, the name and the type reachable as long as the request is.
    request->bundle = ObjectToScriptObject(&self);
    request->name = name;
    request->type = type;
    return request;
}

void BindAssetBundle(ScriptApi& api)
{
    // Contains looks at the name alone, so Load can still return null for a name that it reports,
    // when no asset there has the wanted type.
    api.Class("sealed class AssetBundle : Object")
        .Members({
            Property<[](const AssetBundle& self) { return self.GetMainAsset().asset; }>("mainAsset"),
            Method<[](const AssetBundle& self, std::string_view name) { return !self.GetPathRange(name).empty(); }>(
                "Contains(name)"),
            Method<&LoadFromBundle>("Load(name, type)"),
            Method<&LoadWholeBundle>("LoadAll(type)"),
            Method<&LoadAsync>("AssetBundleRequest LoadAsync(name, type)"),
            Method<&UnloadAssetBundle>("Unload(unloadAllLoadedObjects)"),
        });
}

const BindingGroup kResourcesGroup(BindResources);
const BindingGroup kAssetBundleGroup(BindAssetBundle);

} // namespace
} // namespace Vorna

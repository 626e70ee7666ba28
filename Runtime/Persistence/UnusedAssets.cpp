/*
 * Finds what the game can still reach and deletes the rest, in two phases. Tracking resets the
 * marks, gathers the roots and walks their references, then lets the script collector run and
 * walks again from what scripts still hold. Unloading reads those marks: unused prefabs go first,
 * the remaining objects are judged, and the verdicts are carried out. The phases share only the
 * marks on the objects and lists of instance ids, so tracking must be complete before anything is
 * judged.
 */
#include "Runtime/Persistence/UnusedAssets.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/ScriptHeap.h"
#include "Runtime/Persistence/UsedObjectMarker.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

// Objects are carried by id from step to step, since any step may delete some.
using InstanceIDs = std::vector<int32_t>;

template <class T = Object, class Function> void ForEachSurvivor(const InstanceIDs& instanceIDs, Function function)
{
    for (const int32_t instanceID : instanceIDs) {
        if (T* object = dynamic_pptr_cast<T*>(FindObject(instanceID)))
            function(*object);
    }
}

// Holds its meaning only after `MarkRoots` has returned: an object that is merely queued is not
// walked yet and would look unused.
bool IsUsed(const Object& object)
{
    return HasMark(object, ReachabilityMarks::Walked);
}

bool IsPinned(const Object& object)
{
    return HasAny(object.GetHideFlags(), HideFlags::DontSave);
}

Component* AsScriptBehaviour(Object& object)
{
    return object.IsDerivedFrom(ClassID::MonoBehaviour) ? static_cast<Component*>(&object) : nullptr;
}

/// The objects in memory before the walk.
struct Census {
    InstanceIDs roots;
    InstanceIDs prefabObjects; ///< The game objects that are no roots.
    InstanceIDs scriptWrapped;
};

Census TakeCensus()
{
    Census census;
    for (Object* object : FindAllDerivedObjectPointers(ClassID::Object)) {
        // Marks left by an earlier run would make `UsedObjectMarker::Mark` return at once, and the
        // object's references would not be followed.
        object->SetReachabilityMarks(ReachabilityMarks::None);
        const int32_t instanceID = object->GetInstanceID();
        if (object->GetScriptObject())
            census.scriptWrapped.push_back(instanceID);

        // A pinned prefab becomes a root, so it never enters the list of prefabs that may be
        // deleted.
        const bool isGameObject = object->GetClassID() == ClassID::GameObject;
        const bool isInScene = isGameObject && !object->IsPersistent();
        if (isInScene || IsPinned(*object) || object->GetClassID() == ClassID::AssetBundle)
            census.roots.push_back(instanceID);
        else if (isGameObject)
            census.prefabObjects.push_back(instanceID);
    }
    // A manager may already be listed because it is pinned. The duplicate is harmless, since a
    // reached object is not queued twice.
    for (const GameManager* manager : GetManagerContext().managers) {
        if (manager)
            census.roots.push_back(manager->GetInstanceID());
    }
    return census;
}

/// Lets go of the script objects, and sees which of them outlive a collection. Behaviours in use keep theirs, which
/// makes their fields the collector's roots.
void FindScriptReferences(InstanceIDs wrapped, UsedObjectMarker& marker, bool keepScriptReferenced)
{
    // An id whose object is gone stays in the list here, and `ForEachSurvivor` skips it later.
    std::erase_if(wrapped, [](int32_t instanceID) {
        Object* object = FindObject(instanceID);
        return object && AsScriptBehaviour(*object) && IsUsed(*object);
    });
    // With a weak handle, a script object outlives the collection only if some script still refers
    // to it. Turning the handle strong again reports whether it did.
    ForEachSurvivor(wrapped, [](Object& object) { object.MakeScriptHandleWeak(); });

    if (ScriptHeap* scripts = GetScriptHeap())
        scripts->CollectGarbage();

    // Marking only queues an object; the second `MarkRoots` follows its references. That walk can
    // still reach a behaviour whose instance is already collected: if a script holds an asset, and
    // only this asset refers to an unattached behaviour, the behaviour ends up both used and
    // `ScriptLost`.
    ForEachSurvivor(wrapped, [&](Object& object) {
        const bool isHeldByScript = object.MakeScriptHandleStrong();
        if (Component* behaviour = AsScriptBehaviour(object)) {
            GetScriptHeap()->RefreshInstance(*behaviour);
            if (!isHeldByScript)
                AddMarks(object, ReachabilityMarks::ScriptLost);
        }
        if (isHeldByScript && keepScriptReferenced)
            marker.Mark(object);
    });
}

Census TrackDependencies(UnusedAssetOptions options)
{
    VORNA_PROFILE("TrackDependencies", Loading);
    Census census = TakeCensus();
    UsedObjectMarker marker(options.loadMissing);
    marker.MarkRoots(census.roots);
    FindScriptReferences(std::move(census.scriptWrapped), marker, options.keepScriptReferenced);
    // Adds no roots, but walks what `FindScriptReferences` queued. Without it those objects would
    // lack the `Walked` mark and be unloaded.
    marker.MarkRoots({});
    return census;
}

// Collects only the topmost objects, because `DeleteGameObjectHierarchy` takes the children along.
void DeleteUnusedPrefabs(const InstanceIDs& prefabObjects)
{
    InstanceIDs unusedRoots;
    ForEachSurvivor<GameObject>(prefabObjects, [&](const GameObject& gameObject) {
        if (IsUsed(gameObject))
            return;
        const int32_t instanceID = gameObject.GetInstanceID();
        if (const Transform* transform = gameObject.QueryComponent<Transform>(); !transform || !transform->GetParent())
            unusedRoots.push_back(instanceID);
    });
    ForEachSurvivor<GameObject>(unusedRoots, DeleteGameObjectHierarchy);
}

/// What is to become of the objects that do not simply stay.
struct Verdicts {
    InstanceIDs orphans; ///< Scriptable objects that nothing uses.
    InstanceIDs reload;  ///< Behaviours that stay, but whose instance the collector took.
    InstanceIDs unload;
};

// Only an unattached behaviour can be an orphan. An attached one shares the fate of its game
// object, which `DeleteUnusedPrefabs` has settled by now.
void JudgeBehaviour(Component& behaviour, Verdicts& verdicts)
{
    const bool isAttached = behaviour.GetGameObjectPtr() != nullptr;
    if (!isAttached && !IsUsed(behaviour)) {
        verdicts.orphans.push_back(behaviour.GetInstanceID());
        GetScriptHeap()->RefreshInstance(behaviour);
    } else if (HasMark(behaviour, ReachabilityMarks::ScriptLost)) {
        // An attached behaviour gets a new instance at once, but its stored fields return only in
        // `ReloadBehaviours`, after the orphans are deleted.
        verdicts.reload.push_back(behaviour.GetInstanceID());
        if (isAttached)
            GetScriptHeap()->CreateInstance(behaviour);
    }
}

// Behaviours are sorted out before the marks are tested, because one in use may still have lost
// its instance. Unused prefabs must be gone by now, or their parts would end in the error
// branches.
Verdicts JudgeObjects()
{
    Verdicts verdicts;
    ForEachSurvivor(FindAllDerivedObjects(ClassID::Object), [&](Object& object) {
        if (Component* behaviour = AsScriptBehaviour(object))
            JudgeBehaviour(*behaviour, verdicts);
        else if (IsUsed(object))
            return;
        else if (object.IsDerivedFrom(ClassID::Component))
            LogError("Marking single component for unloading");
        else if (object.IsDerivedFrom(ClassID::GameObject))
            LogError("Marking game object for unloading BUG");
        else
            verdicts.unload.push_back(object.GetInstanceID());
    });
    return verdicts;
}

void ReloadBehaviours(const InstanceIDs& instanceIDs)
{
    VORNA_PROFILE("ReloadBehaviours", Loading);
    for (const int32_t instanceID : instanceIDs) {
        Component* behaviour = dynamic_instanceID_cast<Component*>(instanceID);
        if (!behaviour)
            continue;
        if (behaviour->GetGameObjectPtr()) {
            GetPersistentManager().ReloadFromDisk(*behaviour);
            continue;
        }
        LogError(FormatString("Incorrectly unloaded ScriptableObject class in '%s' in '%s' during "
                              "GarbageCollectUnusedAssets.\nThe Object will be reloaded from disk. to fix this "
                              "properly keep a reference directly to the ScriptableObject.",
                              GetScriptHeap()->GetScriptClassName(*behaviour).c_str(), behaviour->GetName().c_str()));
        // Nothing is read here: the stale object goes, and the next reference to it loads a fresh
        // one from its file.
        DeleteObjectInternal(FindObject(instanceID));
    }
}

void UnloadAssets(const Census& census)
{
    VORNA_PROFILE("UnloadAssets", Loading);
    DeleteUnusedPrefabs(census.prefabObjects);
    const Verdicts verdicts = JudgeObjects();
    ForEachSurvivor(verdicts.orphans, [](Object& orphan) { DeleteObjectInternal(&orphan); });
    ReloadBehaviours(verdicts.reload);
    ForEachSurvivor(verdicts.unload, [](Object& asset) {
        // One that was made or loaded since the census has had no chance to be a root.
        if (!IsUsed(asset) && !IsPinned(asset))
            DeleteObjectInternal(&asset);
    });
}

} // namespace

void GarbageCollectUnusedAssets(UnusedAssetOptions options)
{
    VORNA_PROFILE("GarbageCollectAssetsProfile", Loading);
    // Taken before tracking, which may itself load objects. With 100 objects, 20 loaded on the way
    // and 30 deleted, the message says 90 (Before unload 100).
    const size_t countBefore = GetLoadedObjectCount();
    UnloadAssets(TrackDependencies(options));
    PrintToConsole("Total Object count %zu (Before unload %zu)\n", GetLoadedObjectCount(), countBefore);
}

} // namespace Vorna

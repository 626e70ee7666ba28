/*
 * Replaces the present scene or adds to it. `LoadScene` reads the file itself with the loader
 * thread held idle, while `IntegrateLoadedScene` takes over objects already read; both fill the
 * manager context before they bring in the objects and share the same closing steps. Loaded
 * objects are cut loose from their file, and `CleanupScene` depends on that, since it picks out
 * the objects that are not persistent.
 */
#include "Runtime/Persistence/SceneLoading.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneHost.h"
#include "Runtime/Persistence/SceneManagers.h"
#include "Runtime/Persistence/UnusedAssets.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

std::span<GameManager* const> GetLevelManagers()
{
    return std::span(GetManagerContext().managers).subspan(ManagerContext::kGlobalManagerCount);
}

/// The global managers of "mainData" stay its own, so that loading it again does not bring a second set.
void DetachSceneFromFile(std::string_view path)
{
    GetPersistentManager().ForgetFileObjects(
        path, [](const Object& object) { return object.IsDerivedFrom(ClassID::GlobalGameManager); });
}

void DetachLevelManagers()
{
    for (const GameManager* manager : GetLevelManagers()) {
        if (manager)
            GetPersistentManager().MakeObjectUnpersistent(manager->GetInstanceID(), UnpersistMode::Forget);
    }
}

void KeepOneManagerOfEachClass()
{
    // Validation empties a contested slot, which would make a duplicate of the manager in use as well.
    const ManagerContext inUse = GetManagerContext();
    ValidateManagerContext();
    // Only slots that validation left empty are refilled. If A is in use and B of the same class
    // came with the file, A returns to its slot and the removal below destroys B.
    for (size_t slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
        if (!GetManagerFromContext(slot))
            GetManagerContext().managers[slot] = inUse.managers[slot];
    }
    RemoveDuplicateGameManagers();
}

void CompleteSceneLoad(AfterLoad afterLoad)
{
    if (afterLoad == AfterLoad::UnloadUnusedAssets) {
        GarbageCollectUnusedAssets({.loadMissing = true});
        GetSceneHost().DidUnloadOldAssets();
    }
    // The delayed calls run after unused assets have gone, and the host's last step comes after
    // those calls.
    GetSceneHost().WillRunLoadCalls();
    GetManager<DelayedCallManager>().Update(DelayedCallMode::AfterLevelLoad);
    GetSceneHost().DidLoadScene();
}

// Gives ids, not pointers, because destroying one object may destroy others in the list. Game
// managers are left out, as `CleanupScene` handles those of the level separately.
std::vector<int32_t> FindSceneObjects()
{
    std::vector<int32_t> instanceIDs;
    for (const Object* object : FindAllDerivedObjectPointers(ClassID::EditorExtension)) {
        if (!object->IsPersistent() && !HasAny(object->GetHideFlags(), HideFlags::DontSave) &&
            !object->IsDerivedFrom(ClassID::GameManager))
            instanceIDs.push_back(object->GetInstanceID());
    }
    return instanceIDs;
}

} // namespace

void LoadScene(std::string_view path, AfterLoad afterLoad)
{
    // Held to the end of the function, so no queued operation begins during the closing steps
    // either.
    const ScopedPreloadLock loaderIsIdle;
    GetSceneHost().WillLoadScene();
    FillManagerContextFromFile(path);
    // Failure does not return early: the steps below still run, with the managers already put in
    // place above.
    if (!GetPersistentManager().LoadFileCompletely(path))
        LogError(ConcatStrings("couldn't load scene: ", path));
    DetachSceneFromFile(path);
    GetSceneHost().ResetInputAxes();
    CompleteSceneLoad(afterLoad);
}

void LoadSceneAdditive(std::string_view path)
{
    // The managers that lead the file are not asked for, so the context stays as it is.
    GetPersistentManager().LoadFileCompletely(path, GetPathIDsAfterManagers(path));
    DetachSceneFromFile(path);
}

void IntegrateLoadedScene(std::string_view path)
{
    GetSceneHost().WillLoadScene();
    GetSceneHost().ResetInputAxes();
    FillManagerContextFromFile(path);
    GetPersistentManager().IntegrateAllThreadedObjects();
    DetachLevelManagers();
    GetPersistentManager().UnloadStream(path);
    // Comes after integration, when managers from the file and those kept in memory can both be
    // present.
    KeepOneManagerOfEachClass();
    CompleteSceneLoad(AfterLoad::UnloadUnusedAssets);
}

void CleanupScene()
{
    GetSceneHost().WillCleanUpScene();

    // Game objects first: they deactivate their components before they destroy them.
    const std::vector<int32_t> sceneObjects = FindSceneObjects();
    for (const int32_t instanceID : sceneObjects)
        DestroyObject(dynamic_pptr_cast<GameObject*>(FindObject(instanceID)));
    // Takes what no game object owned. Each id is looked up afresh, as the first pass may have
    // destroyed its object.
    for (const int32_t instanceID : sceneObjects)
        DestroyObject(FindObject(instanceID));
    // Level managers go last, so they are still there while scene objects are being destroyed.
    for (GameManager* manager : GetLevelManagers())
        DestroyObject(manager);

    // Searches anew, so it also catches objects created during the cleanup.
    if (!FindSceneObjects().empty())
        LogError("Some objects were not cleaned up when closing the scene");
    GetSceneHost().DidCleanUpScene();
}

} // namespace Vorna

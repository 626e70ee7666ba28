/*
 * Replaces the running level with another, or adds one to it, while the objects that scripts asked
 * to keep survive. A replacing load goes through PerformLevelLoad, whether its scene comes from a
 * file or from the loader thread: the kept objects are protected and put to sleep, the old scene
 * is cleaned up, the new one is brought in, and the sleepers are woken. Object sets travel between
 * these steps as instance IDs and are looked up again each time, so one that has vanished is
 * skipped.
 */
#include "Runtime/Player/LevelLoading.h"

#include "Runtime/Application/Levels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Movie/VideoTexture.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Utilities/Log.h"

#include <utility>

namespace Vorna {
namespace {

using InstanceIDs = std::vector<int32_t>;

enum class LevelSource { File, LoaderThread };

bool gIsFirstFrameDue = false;

// Lets CollectDependencies add to one shared set, so an object that two kept ones depend on is
// listed once. An ID that yields no object is passed over.
std::set<int32_t> CollectKeptObjects()
{
    std::set<int32_t> kept;
    // A copy, since loading an object may run a script that keeps another.
    for (const int32_t instanceID : std::set(GetPlayerLevelState().keepSet)) {
        if (Object* object = InstanceIDToObject(instanceID))
            CollectDependencies(*object, kept);
    }
    return kept;
}

/// Gives those that were not protected before.
InstanceIDs ProtectFromCleanup(const std::set<int32_t>& kept)
{
    InstanceIDs marked;
    for (const int32_t instanceID : kept) {
        // An object that already carries DontSave is left out of the list, so that EndProtection
        // cannot strip a flag that was there before the load.
        if (Object* object = FindObject(instanceID); object && !HasAny(object->GetHideFlags(), HideFlags::DontSave)) {
            marked.push_back(instanceID);
            // Not the override: a game object would put all its flags in place of its components' own.
            object->Object::SetHideFlags(object->GetHideFlags() | HideFlags::DontSave);
        }
    }
    return marked;
}

void EndProtection(const InstanceIDs& marked)
{
    for (const int32_t instanceID : marked) {
        if (Object* object = FindObject(instanceID))
            object->Object::SetHideFlags(object->GetHideFlags() & ~HideFlags::DontSave);
    }
}

/// Gives those that were active.
InstanceIDs DeactivateGameObjects(const std::set<int32_t>& kept)
{
    InstanceIDs deactivated;
    for (const int32_t instanceID : kept) {
        if (auto* gameObject = dynamic_pptr_cast<GameObject*>(FindObject(instanceID));
            gameObject && gameObject->IsActive()) {
            deactivated.push_back(instanceID);
            gameObject->Deactivate(ActivationMode::Internal); // Its coroutines go on.
        }
    }
    return deactivated;
}

void ActivateGameObjects(const InstanceIDs& deactivated)
{
    for (const int32_t instanceID : deactivated) {
        if (auto* gameObject = dynamic_pptr_cast<GameObject*>(FindObject(instanceID));
            gameObject && !gameObject->IsActive())
            gameObject->Activate(ActivationMode::Internal);
    }
}

/// The last level's frame is shown before a load, which may take long, and before its first frame can be due.
void ShowWaitingFrame()
{
    if (IsGfxDevice())
        GetGfxDevice().ShowWaitingFrame();
}

void PerformLevelLoad(int32_t index, std::string_view path, LevelSource source)
{
    ShowWaitingFrame();
    VideoTexture::PauseAll();
    const std::set<int32_t> kept = CollectKeptObjects();
    const InstanceIDs marked = ProtectFromCleanup(kept);
    const InstanceIDs deactivated = DeactivateGameObjects(kept);
    CleanupScene();
    EndProtection(marked);

    // Set before the scene comes in, so that code that runs during the load already finds the new
    // index.
    GetPlayerLevelState().loadedLevel = index;
    if (source == LevelSource::LoaderThread)
        IntegrateLoadedScene(path);
    else
        LoadScene(path, AfterLoad::UnloadUnusedAssets);

    ActivateGameObjects(deactivated);
    SendMessageToAllGameObjects(MessageID::OnLevelWasLoaded, index);
    GetTimeManager().DidLoadLevel();
    gIsFirstFrameDue = true;
}

} // namespace

void PlayerLoadFirstLevel()
{
    // Assigning a fresh state also drops any keep set and pending request.
    GetPlayerLevelState() = {.loadedLevel = 0};
    LoadScene(kMainDataName, AfterLoad::KeepAssets);
    GetTimeManager().ResetTime();
    gIsFirstFrameDue = true;
}

void PerformPendingLevelLoad()
{
    // Taken out before the load starts: a request that a script makes during the load stays
    // pending for the next call instead of being wiped.
    const std::optional<LevelRequest> request = std::exchange(GetPlayerLevelState().pending, std::nullopt);
    if (!request)
        return;
    // An additive load leaves the old scene, the level index and the first-frame note alone, and
    // sends no OnLevelWasLoaded from here.
    if (request->additive) {
        ShowWaitingFrame();
        VideoTexture::PauseAll();
        LoadSceneAdditive(request->path);
    } else {
        const ScopedPreloadLock idleLoader;
        PerformLevelLoad(request->index, request->path, LevelSource::File);
    }
}

void PlayerIntegrateAsyncLevelLoad(int32_t index, std::string_view path)
{
    PerformLevelLoad(index, path, LevelSource::LoaderThread);
}

void NoteFramePresented()
{
    if (std::exchange(gIsFirstFrameDue, false))
        PrintToConsole("Presented the first frame of %s\n", GetLoadedLevelName().c_str());
}

} // namespace Vorna

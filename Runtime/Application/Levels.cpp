/*
 * Turns a level's index or name into file paths and either returns them or notes them as the
 * pending request in one state object. Names are tried as streamed levels first and then looked up
 * in the build settings. The player reads and changes that same state through the reference that
 * `GetPlayerLevelState` returns.
 */
#include "Runtime/Application/Levels.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

PlayerLevelState gState;

// The stream lookup and the noted request must use the same name, so both get it from here.
std::string GetStreamedLevelPath(std::string_view name)
{
    return ConcatStrings("BuildPlayer-", name);
}

/// `label` is what the script called the level.
void RequestBuiltLevel(int32_t index, std::string_view label, bool additive)
{
    if (std::string path = GetBuildSettings().GetLevelPathByIndex(index); IsFileCreated(path)) {
        gState.pending = {index, std::move(path), additive};
        return;
    }
    LogError("Level " + std::string(label) +
             " couldn't be loaded because it is not added to the build settings.\n"
             "To add a level to the build settings use the menu File->Build Settings...");
}

} // namespace

void PlayerLoadLevel(int32_t index, bool additive)
{
    RequestBuiltLevel(index, std::to_string(index), additive);
}

void PlayerLoadLevelByName(std::string_view name, bool additive)
{
    if (HasStreamedLevel(name))
        gState.pending = {kNoLevel, GetStreamedLevelPath(name), additive};
    else
        RequestBuiltLevel(GetBuildSettings().GetLevelIndexByName(name), name, additive);
}

std::optional<LevelPaths> ResolveLevelPaths(std::string_view name)
{
    // For "Intro" this gives BuildPlayer-Intro and BuildPlayer-Intro.sharedAssets, with no index.
    if (HasStreamedLevel(name))
        return LevelPaths{GetStreamedLevelPath(name), GetStreamedLevelPath(name) + ".sharedAssets", kNoLevel};
    return ResolveLevelPaths(GetBuildSettings().GetLevelIndexByName(name));
}

std::optional<LevelPaths> ResolveLevelPaths(int32_t index)
{
    // Rejects `kNoLevel` too, and reports nothing, unlike a load request.
    if (index < 0 || index >= GetLevelCount())
        return std::nullopt;
    return LevelPaths{GetBuildSettings().GetLevelPathByIndex(index), GetSharedAssetsFileName(index), index};
}

bool HasStreamedLevel(std::string_view name)
{
    return GetPersistentManager().HasExternalStream(GetStreamedLevelPath(name));
}

bool IsLoadingLevel()
{
    // A pending streamed level carries `kNoLevel`, so the first test passes over it and the
    // preload manager's answer decides.
    return (gState.pending && gState.pending->index != kNoLevel) || GetPreloadManager().IsLoadingOrQueued();
}

int32_t GetLoadedLevel()
{
    return gState.loadedLevel;
}

std::string GetLoadedLevelName()
{
    return GetBuildSettings().GetLevelName(gState.loadedLevel);
}

int32_t GetLevelCount()
{
    return GetBuildSettings().GetLevelCount();
}

void DontDestroyOnLoad(const Object& object)
{
    // A second call for the same object changes nothing. The id, unlike a pointer, cannot dangle
    // once the object is destroyed.
    gState.keepSet.insert(object.GetInstanceID());
}

void KeepAssetAcrossLevelLoad(const Object& object)
{
    DontDestroyOnLoad(object);
}

PlayerLevelState& GetPlayerLevelState()
{
    return gState;
}

} // namespace Vorna

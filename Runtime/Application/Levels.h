#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// Which level is loaded, which is wanted next, and what survives the change. A request is only noted here, in place of
// any earlier one, and the player carries it out early in the next frame. Main thread only.

namespace Vorna {

class Object;

/// The index of a streamed level, and of none.
inline constexpr int32_t kNoLevel = -1;

// A level that the game lacks is reported, and leaves an earlier request standing.
void PlayerLoadLevel(int32_t index, bool additive);
/// A streamed level goes before one of the build settings.
void PlayerLoadLevelByName(std::string_view name, bool additive);

struct LevelPaths {
    std::string scene;
    std::string sharedAssets;
    int32_t index = kNoLevel;
};

/// For `LoadLevelAsync`.
std::optional<LevelPaths> ResolveLevelPaths(std::string_view name);
std::optional<LevelPaths> ResolveLevelPaths(int32_t index);
bool HasStreamedLevel(std::string_view name);

/// Also true while the loader thread has any work.
bool IsLoadingLevel();
int32_t GetLoadedLevel();
std::string GetLoadedLevelName();
int32_t GetLevelCount();

/// The object survives level changes, and with it its game object, components and children.
void DontDestroyOnLoad(const Object& object);
/// For assets that scripts make.
void KeepAssetAcrossLevelLoad(const Object& object);

struct LevelRequest {
    int32_t index = kNoLevel;
    std::string path;
    bool additive = false;
};

struct PlayerLevelState {
    std::optional<LevelRequest> pending;
    int32_t loadedLevel = kNoLevel;
    std::set<int32_t> keepSet; ///< Instance ids; their objects may be gone.
};

/// For the player.
PlayerLevelState& GetPlayerLevelState();

} // namespace Vorna

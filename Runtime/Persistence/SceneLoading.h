#pragma once

#include <string_view>

// A scene is one file. Once loaded, its objects no longer belong to that file: they are like those made at run time.
// What is kept across a level change is the player's business. Main thread only.

namespace Vorna {

/// The first scene, which also holds the global managers.
inline constexpr std::string_view kMainDataName = "mainData";

/// Whether a load ends by releasing what the scene before it used.
enum class AfterLoad { KeepAssets, UnloadUnusedAssets };

/// Loads the scene and its level managers, after `CleanupScene` or as the first. A file that cannot be opened is
/// logged, and gives an empty scene with default managers.
void LoadScene(std::string_view path, AfterLoad afterLoad);

/// Adds the file's objects to the present scene, which keeps its own managers.
void LoadSceneAdditive(std::string_view path);

/// Like `LoadScene`, for a scene that the loader thread has read. Also closes the file.
void IntegrateLoadedScene(std::string_view path);

/// Destroys the level managers, and every other object that neither belongs to a file nor has `HideFlags::DontSave`.
void CleanupScene();

} // namespace Vorna

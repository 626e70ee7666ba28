#pragma once

#include "Runtime/Persistence/AsyncOperation.h"

#include <string_view>

// The work that scripts can give to the loader thread. Nothing fails: a missing file loads nothing, and its operation
// completes all the same. Main thread only.

namespace Vorna {

class AssetBundle;

/// Reads the level's shared assets, which are activated a few in each frame, and then its scene, which arrives all at
/// once. `assetsPath` may be empty, and `levelIndex` is -1 for a level outside the build settings.
AsyncOperationPtr LoadLevelAsync(std::string_view levelPath, std::string_view assetsPath, int32_t levelIndex,
                                 bool additive);

/// Reads what the bundle lists for that asset; the empty name means the main asset. With nothing to read, the
/// operation is done from the start and calls no finish callback.
AsyncOperationPtr LoadAssetBundleAssetAsync(const AssetBundle& bundle, std::string_view name);

AsyncOperationPtr UnloadUnusedAssetsAsync();

} // namespace Vorna

#pragma once

namespace Vorna {

struct UnusedAssetOptions {
    /// Also loads all that the objects in use refer to.
    bool loadMissing = false;
    /// An object whose script object some script still holds counts as used.
    bool keepScriptReferenced = true;
};

/// Deletes the assets and prefabs that cannot be reached from the scene, the managers, or an object with
/// `HideFlags::DontSave`. One that belongs to a file is read again when it is next referred to.
/// Main thread only, while the loader thread is idle.
void GarbageCollectUnusedAssets(UnusedAssetOptions options);

} // namespace Vorna

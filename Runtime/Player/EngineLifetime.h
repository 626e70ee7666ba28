#pragma once

// The engine comes up in two stages, around the creation of the window and the graphics device:
//
//     InitializeEngineNoGraphics, PreloadGlobalManagers, (the device), InitializeEngineGraphics,
//     PlayerLoadGlobalManagers, and then the first scene.
//
// The persistent manager is made before the first stage and outlives the clean-up. Main thread only.

namespace Vorna {

/// The class registry, and the other tables that need no device.
void InitializeEngineNoGraphics();

/// The classes themselves, and the built-in resources. Does nothing when it has run before.
void InitializeEngineGraphics();

/// Deletes every object and undoes both stages, apart from the profiler, which goes last of all. The loader thread has
/// been stopped by then, and the device still exists.
void CleanupEngine();

} // namespace Vorna

#pragma once

#include <span>
#include <string>
#include <string_view>

// The library of the script runtime, which comes with the game. Main thread only, while no other thread runs.

namespace Vorna {

/// Where a game's data folder holds the library.
inline constexpr std::string_view kScriptRuntimeLibrary = "vorna/mono-1-vc.dll";

/// Loads the library, fills `MonoFunctions` and starts the runtime; a process can do so once. The player gives its data
/// folder as both base folders. An empty log path leaves the runtime's output where it is. The arguments are those of
/// the process, its own name first. A crash handler must be installed before, and stays installed.
/// On failure nothing stays loaded, and the error details say why.
bool LoadMono(std::string_view runtimeBaseFolder, std::string_view assemblyBaseFolder, const std::string& libraryPath,
              const std::string& logPath, std::span<const std::string> arguments);

/// Follows `CleanupMono`.
void UnloadMono();

/// The path of a native library that a script imports, if the game's "Plugins" folder has it; otherwise the name as it
/// came. The result lasts until the thread's next call.
const char* FindPluginInDataFolder(const char* name);

} // namespace Vorna

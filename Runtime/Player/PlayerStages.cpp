/*
 * Brings the engine up in two stages and takes it down in one. The persistent manager at file
 * level is built in the first stage and destroyed in the cleanup. Both stages turn an error string
 * into a bool, where an empty string means success.
 */
#include "Runtime/Player/PlayerStages.h"

#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Diagnostics/ProfilerHistory.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Player/EngineLifetime.h"
#include "Runtime/Player/GlobalManagers.h"
#include "Runtime/Player/PlayerReproduction.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"

namespace Vorna {
namespace {

std::optional<PlayerPersistentManager> gPersistentManager;

} // namespace

bool PlayerInitEngineNoGraphics(const std::string& dataFolder)
{
    PrintToConsole("Player: init engine\n");
    StartReproduction();
    // Tested before the base path is set and the persistent manager built, so a missing file
    // leaves neither behind.
    if (!IsFileCreated(JoinPath(dataFolder, kMainDataName))) {
        PrintToConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    SetBasePath(dataFolder);
    gPersistentManager.emplace().SetPathAlias(kBuiltinResourcesName, PathToAbsolutePath(kBuiltinResourcesPath));
    InitializeEngineNoGraphics();

    const std::string error = PreloadGlobalManagers(kMainDataName);
    if (!error.empty()) {
        // The text goes through "%s" so that a percent sign in it is not taken for a format.
        AddErrorDetail("%s", error.c_str());
        PrintToConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
    }
    return error.empty();
}

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics();
    const std::string error = PlayerLoadGlobalManagers(kMainDataName);
    if (!error.empty())
        PrintToConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
    return error.empty();
}

void PlayerCleanup()
{
    GetPreloadManager().Stop();
    PrintToConsole("Cleanup player\n");
    CleanupEngine();
    CleanupMono();
    GetInputDevices().Close();
    // Kept until the engine and Mono are cleaned up, and destroyed here rather than at static
    // destruction, whose order across source files is not fixed.
    gPersistentManager.reset();
    PlayerPrefs::Close();
    DestroyProfilerHistory();
    DestroyProfiler();
}

} // namespace Vorna

/*
 * Takes the player from process start to end: it sets up the log, the crash handler, the script
 * runtime, the engine and the graphics device in that order, then plays and tears down. Batch mode
 * and window mode share StartGame, the message loop and PlayerCleanup, and differ in what
 * surrounds them. A failed step that goes through Require is a fatal error. PlayerMain closes the
 * display and unloads Mono even when the resolution dialog is left without starting the game.
 */
#include "Runtime/Player/PlayerMain.h"

#include "Platform/Desktop/CrashNotice.h"
#include "Platform/Desktop/Desktop.h"
#include "Platform/Desktop/DisplayModeKeeper.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/Events.h"
#include "Platform/Desktop/FatalError.h"
#include "Platform/Desktop/SingleInstanceGuard.h"
#include "Platform/Desktop/StandardStreams.h"
#include "Platform/Desktop/TrayIcon.h"
#include "Platform/System/Crash/CrashHandler.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/HeapMemory.h"
#include "Runtime/Application/Application.h"
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Mono/MonoLoader.h"
#include "Runtime/Player/CommandLine.h"
#include "Runtime/Player/GraphicsBackEnds.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/MessageLoop.h"
#include "Runtime/Player/PlayerStages.h"
#include "Runtime/Player/Screen/PlayerScreen.h"
#include "Runtime/Player/Screen/ScreenPreferences.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Version.h"
#include "Runtime/Utilities/Paths.h"

namespace Vorna {
namespace {

constexpr const char* kProductName = "Vorna Player";
constexpr std::string_view kBuildNumber = "31223";

void Require(bool succeeded, std::string_view failure)
{
    if (!succeeded)
        ShowFatalError(failure);
}

void RequireDataFolder()
{
    if (!GetDataFolder().empty())
        return;
    // For an executable named Game.exe the message names 'Game_Data'.
    AddErrorDetail("There should be '%s_Data'\r\nfolder next to the executable",
                   RemovePathExtension(GetPathFileName(GetApplicationPath())).c_str());
    ShowFatalError("Data folder not found");
}

std::string GetLogPath()
{
    return JoinPath(GetDataFolder(), "output_log.txt");
}

void StartLog()
{
    // The old log goes before the streams are redirected, so the file holds this run alone.
    if (IsFileCreated(GetLogPath()))
        DeleteFileOrDirectory(GetLogPath());
    RedirectStdoutAndStderr(GetLogPath());
}

CrashHandlerSettings DescribeCrashReport(const CommandLine& options)
{
    CrashHandlerSettings settings{.appName = kProductName,
                                  .version = "Vorna " + std::string(kEngineVersion) + "_" + std::string(kBuildNumber),
                                  .folder = GetApplicationFolder(),
                                  .releaseDesktop = RestoreKeptDisplayMode,
                                  .showNotice = options.silentCrashes ? nullptr : ShowCrashNotice};
    // Without a log there is nothing to attach, and a file left by an earlier run would mislead.
    if (!options.noLog)
        settings.files.push_back({GetLogPath(), "Output log file"});
    return settings;
}

bool LoadScriptRuntime(const CommandLine& options, std::span<const std::string> arguments)
{
    const std::string& folder = GetDataFolder();
    return LoadMono(folder, folder, JoinPath(folder, kScriptRuntimeLibrary), options.noLog ? "" : GetLogPath(),
                    arguments);
}

void StartGame()
{
    Require(PlayerInitEngineGraphics(), "Failed to initialize player");
    CatchTerminationSignals();
    PlayerLoadFirstLevel();
}

void PlayInBatchMode(PlayerScreen& screen)
{
    StartGame();
    // Lives until this function returns, so it is still there while the loop runs and the player
    // cleans up.
    const TrayIcon icon(GetPlayerSettings().productName, GetLogPath());
    PlayerMessageLoop(screen);
    PlayerCleanup();
}

void PlayInWindow(PlayerScreen& screen, std::optional<SingleInstanceGuard>& guard)
{
    screen.ReadDisplayModes();
    // A reproduction runs unattended.
    if (!IsReproductionActive() && !ShowResolutionDialog())
        return;
    // A refused dialog has already returned, without PlayerCleanup because StartGame has not run;
    // PlayerMain still shuts the display down.
    const ScreenMode mode = LoadScreenPreferences();
    Require(screen.CreateMainWindow(GetPlayerSettings().productName, mode.size), "Failed to create window");
    GetInputDevices().Open();
    screen.SetResolution(mode);
    // From here on another instance can have this window brought to the front, so the window must
    // exist first. The guard is empty unless a single instance was asked for.
    if (guard)
        guard->StartAnswering();

    StartGame();
    GetScreenManager().SetAllowCursorLock(true);
    PlayerMessageLoop(screen);
    PlayerCleanup();
}

void PlayerShutdownDisplay(PlayerScreen& screen)
{
    // The device goes while the window it drew to still exists, and the desktop connection last,
    // since destroying the window needs it.
    screen.ReleaseWindow();
    DestroyGfxDevice();
    screen.DestroyMainWindow();
    DisconnectFromDesktop();
}

} // namespace

void PlayerMain(std::span<const std::string> arguments)
{
    KeepFreedHeapMemory();
    const CommandLine options = ParseCommandLine(arguments);
    // Comes before the first check that can fail, so that an unattended run does not stop at a
    // dialog.
    if (options.batchMode)
        DisableFatalErrorDialog();
    RequireDataFolder();

    std::optional<SingleInstanceGuard> guard;
    // A run that hands over ends before StartLog, which would otherwise delete the log that the
    // other instance is writing.
    if (options.singleInstance && guard.emplace(GetApplicationPath()).HandOverToOtherInstance())
        return;

    if (!options.noLog)
        StartLog();
    // Never destroyed, so that a crash among the destructors of statics at exit leaves its report too.
    [[maybe_unused]] static const CrashHandler& crashHandler = *new CrashHandler(DescribeCrashReport(options));
    Require(LoadScriptRuntime(options, arguments), "Failed to load mono");
    Require(PlayerInitEngineNoGraphics(GetDataFolder()), "Failed to initialize player");
    Require(CreateGraphicsDevice(options), "Failed to initialize graphics");

    PlayerScreen screen;
    if (options.batchMode)
        PlayInBatchMode(screen);
    else
        PlayInWindow(screen, guard);

    PlayerShutdownDisplay(screen);
    UnloadMono();
}

} // namespace Vorna

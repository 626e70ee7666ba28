/*
 * Holds the frame rate limit, pause flag and screenshot request in plain globals, which setters
 * overwrite and getters read, and searches for the data folder when it is first asked for.
 */
#include "Runtime/Application/Application.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Paths.h"

#include <utility>

namespace Vorna {
namespace {

int32_t gTargetFrameRate = -1;
bool gIsPaused = false;
std::string gScreenshotName;

std::string FindDataFolder()
{
    for (const std::string& folder :
         {RemovePathExtension(GetApplicationPath()) + "_Data", JoinPath(GetApplicationFolder(), "Data")}) {
        // The file itself must be there, so a folder that merely has the right name is passed
        // over.
        if (IsFileCreated(JoinPath(folder, kMainDataName)))
            return folder;
    }
    return {};
}

} // namespace

const std::string& GetDataFolder()
{
    // An empty result is kept too, so a folder that appears later goes unnoticed.
    static const std::string folder = FindDataFolder();
    return folder;
}

int32_t GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int32_t rate)
{
    gTargetFrameRate = rate;
}

bool ShouldRunInBackground()
{
    return GetPlayerSettings().runInBackground || IsReproductionActive();
}

bool IsPlayerPaused()
{
    return gIsPaused;
}

void SetPlayerPausedFlag(bool paused)
{
    gIsPaused = paused;
}

void QueueScreenshot(std::string_view fileName)
{
    gScreenshotName = fileName;
}

std::string TakeQueuedScreenshotName()
{
    // Leaves an empty name behind, so one request is handed out once.
    return std::exchange(gScreenshotName, {});
}

} // namespace Vorna

#include "Runtime/Application/Application.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Paths.h"

#include <utility>

namespace Vorna {
namespace {

int32_t g_TargetFrameRate = -1;
bool g_IsPaused = false;
std::string g_ScreenshotName;

std::string FindDataFolder()
{
    for (const std::string& folder :
         {RemovePathExtension(GetApplicationPath()) + "_Data", JoinPath(GetApplicationFolder(), "Data")}) {
        if (IsFileCreated(JoinPath(folder, kMainDataName)))
            return folder;
    }
    return {};
}

} // namespace

const std::string& GetDataFolder()
{
    static const std::string folder = FindDataFolder();
    return folder;
}

int32_t GetTargetFrameRate()
{
    return g_TargetFrameRate;
}

void SetTargetFrameRate(int32_t rate)
{
    g_TargetFrameRate = rate;
}

bool ShouldRunInBackground()
{
    return GetPlayerSettings().runInBackground;
}

bool IsPlayerPaused()
{
    return g_IsPaused;
}

void SetPlayerPausedFlag(bool paused)
{
    g_IsPaused = paused;
}

void QueueScreenshot(std::string_view fileName)
{
    g_ScreenshotName = fileName;
}

std::string TakeQueuedScreenshotName()
{
    return std::exchange(g_ScreenshotName, {});
}

} // namespace Vorna

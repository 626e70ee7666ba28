/*
 * Carries the start-up choices through the player preferences. ShowResolutionDialog writes them,
 * from the user's choice or the game's defaults, LoadScreenPreferences reads them back, and later
 * mode changes overwrite them through StoreScreenPreferences. The dialog speaks of resolutions by
 * index, so the list of sizes and the closest mode must come from the same display modes.
 */
#include "Runtime/Player/Screen/ScreenPreferences.h"

#include "Platform/Desktop/Dialogs/ResolutionDialog.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Input/InputBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"

#include <functional>

namespace Vorna {
namespace {

// Renaming a key would orphan the values already stored under it, and reads would give the
// fallback.
constexpr std::string_view kWidthName = "Screenmanager Resolution Width";
constexpr std::string_view kHeightName = "Screenmanager Resolution Height";
constexpr std::string_view kFullScreenName = "Screenmanager Is Fullscreen mode";
constexpr ScreenMode kModeWithoutPreferences = {{640, 480}, true};

// The fallback applies value by value, so a stored width can be paired with a fallback height. The
// flag is stored as an integer, and nonzero means full screen.
ScreenMode ReadStoredMode(const ScreenMode& fallback)
{
    return {
        {PlayerPrefs::GetInt(kWidthName, fallback.size.width), PlayerPrefs::GetInt(kHeightName, fallback.size.height)},
        PlayerPrefs::GetInt(kFullScreenName, fallback.fullScreen) != 0};
}

ScreenMode GetDefaultMode()
{
    const PlayerSettings& settings = GetPlayerSettings();
    return {{settings.defaultScreenWidth, settings.defaultScreenHeight}, settings.defaultIsFullScreen};
}

bool IsDialogWanted()
{
    const ResolutionDialogMode mode = GetPlayerSettings().displayResolutionDialog;
    return mode == ResolutionDialogMode::Always ||
           (mode == ResolutionDialogMode::WithModifierKey && IsModifierKeyHeld());
}

std::vector<PixelSize> ListOfferedSizes()
{
    std::vector<PixelSize> sizes;
    for (const Resolution& resolution : GetScreenManager().GetDisplayModes().GetResolutions())
        sizes.push_back(resolution.GetSize());
    return sizes;
}

GraphicsChoice GetInitialChoice()
{
    const ScreenMode mode = ReadStoredMode(GetDefaultMode());
    const auto closest = GetScreenManager().GetDisplayModes().FindClosestModeIndex(mode.size, mode.fullScreen);
    // -1 stands for no matching resolution, and StoreChoice treats negative numbers the same way.
    return {.resolution = closest ? static_cast<int32_t>(*closest) : -1,
            .quality = PlayerPrefs::GetInt(QualitySettings::kPreferenceName, GetQualitySettings().GetCurrentIndex()),
            .windowed = !mode.fullScreen};
}

void StoreChoice(const GraphicsChoice& choice, std::span<const PixelSize> sizes)
{
    // A choice of 2 takes the third size offered. A negative one keeps the stored size, or 640x480
    // where none is stored.
    const PixelSize size =
        choice.resolution >= 0 ? sizes[choice.resolution] : ReadStoredMode(kModeWithoutPreferences).size;
    StoreScreenPreferences({size, !choice.windowed});
    PlayerPrefs::SetInt(QualitySettings::kPreferenceName,
                        choice.quality >= 0 ? choice.quality : GetQualitySettings().GetCurrentIndex());
}

bool AskUser()
{
    // The dialog's callbacks hold a pointer to this object, so it has to outlive the dialog.
    InputBindings bindings(GetInputManager().GetAxes());
    bindings.LoadInputPreferences();
    const ResolutionDialogContent content = {
        .productName = GetPlayerSettings().productName,
        .bannerPath = ToSystemPath(PathToAbsolutePath("ScreenSelector.bmp")),
        .resolutions = ListOfferedSizes(),
        .qualityNames = {QualitySettings::kLevelNames.begin(), QualitySettings::kLevelNames.end()},
        .initialChoice = GetInitialChoice(),
        .listInputRows = std::bind_front(&InputBindings::ListRows, &bindings),
        .bindKey = std::bind_front(&InputBindings::BindKey, &bindings),
        .bindJoystickAxis = std::bind_front(&InputBindings::BindJoystickAxis, &bindings),
    };
    const auto [outcome, choice] = RunResolutionDialog(content);
    if (outcome == ResolutionDialogResult::Outcome::Play)
        StoreChoice(choice, content.resolutions);
    // An outcome that is neither play nor quit lets the game start with the stored screen mode
    // untouched.
    return outcome != ResolutionDialogResult::Outcome::Quit;
}

} // namespace

bool ShowResolutionDialog()
{
    if (IsDialogWanted())
        return AskUser();
    StoreScreenPreferences(GetDefaultMode());
    // The current level replaces a stored one, so that LoadScreenPreferences does not bring an
    // earlier choice back into force.
    PlayerPrefs::SetInt(QualitySettings::kPreferenceName, GetQualitySettings().GetCurrentIndex());
    return true;
}

ScreenMode LoadScreenPreferences()
{
    GetQualitySettings().OnAfterLoad(LoadMode::Default);
    return ReadStoredMode(kModeWithoutPreferences);
}

void StoreScreenPreferences(const ScreenMode& mode)
{
    PlayerPrefs::SetInt(kWidthName, mode.size.width);
    PlayerPrefs::SetInt(kHeightName, mode.size.height);
    PlayerPrefs::SetInt(kFullScreenName, mode.fullScreen);
}

} // namespace Vorna

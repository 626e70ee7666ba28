#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"

namespace Vorna {

enum class ResolutionDialogMode : int32_t {
    Never = 0,
    Always = 1,
    WithModifierKey = 2, ///< Only while Shift, Ctrl or Alt is held.
};

/// The shapes of screen that a game is made for.
struct AspectRatios {
    bool others = true;
    bool fourByThree = true;
    bool fiveByFour = true;
    bool sixteenByTen = true;
    bool sixteenByNine = true;

    static constexpr const char* kTypeName = "AspectRatios";
    template <class Visitor> void Transfer(Visitor& transfer);
};

/// Whose game this is, and how it wants to start.
class PlayerSettings final : public GlobalGameManager {
    VORNA_CLASS(PlayerSettings, GlobalGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode) override { CheckConsistency(); }
    /// Replaces names that say nothing by the defaults.
    void CheckConsistency() override;

    bool IsAspectRatioSupported(int32_t width, int32_t height) const;
    void SetRunInBackground(bool run);

    /// The name of the data folder.
    static std::string GetDefaultProductName();
    static constexpr std::string_view kDefaultCompanyName = "YourCompanyName";

    // The two names also choose the preferences file.
    std::string companyName{kDefaultCompanyName};
    std::string productName = GetDefaultProductName();

    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultWebScreenWidth = 600;
    int32_t defaultWebScreenHeight = 450;
    ResolutionDialogMode displayResolutionDialog = ResolutionDialogMode::Always;
    bool defaultIsFullScreen = false;
    bool useAlphaInDashboard = false;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    AspectRatios supportedAspectRatios;

    int32_t firstStreamedLevelWithResources = 0;
    int32_t vornaRebuildLibraryVersion = 0;
    int32_t vornaForwardCompatibleVersion = 25;
    int32_t vornaStandardAssetsVersion = 0;

    // Of the web page that a game runs in, and so empty here. Not stored.
    std::string absoluteURL;
    std::string srcValue;
};

inline PlayerSettings& GetPlayerSettings()
{
    return GetManager<PlayerSettings>();
}

} // namespace Vorna

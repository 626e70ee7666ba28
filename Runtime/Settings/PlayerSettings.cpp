/*
 * Passes a game's identity and start-up choices through a visitor, fills in names that say nothing
 * after a load, and decides which screen shapes the game accepts. One table ties each named ratio
 * to its flag; both the transfer of the flags and the check of a resolution walk it, so a new
 * ratio needs an entry there as well as a field.
 */
#include "Runtime/Settings/PlayerSettings.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Utilities/Paths.h"

#include <cmath>

namespace Vorna {
namespace {

struct KnownRatio {
    const char* name;
    float ratio;
    bool AspectRatios::* isEnabled;
};

// The flags reach the visitor in this order, under these names, so moving or renaming an entry
// changes the transferred layout.
constexpr KnownRatio kKnownRatios[] = {
    {"4:3", 4.0f / 3, &AspectRatios::fourByThree},
    {"5:4", 5.0f / 4, &AspectRatios::fiveByFour},
    {"16:10", 16.0f / 10, &AspectRatios::sixteenByTen},
    {"16:9", 16.0f / 9, &AspectRatios::sixteenByNine},
};
// Wide enough for near misses such as 1366 x 768 (1.779 against 1.778). The ranges of 5:4 and 4:3
// overlap: 1290 x 1000 is 1.29 and matches both.
constexpr float kRatioTolerance = 0.05f;

/// What a game is called when its author gave it no name.
constexpr std::string_view kUnnamedProduct = "VornaPlayer";

} // namespace

VORNA_REGISTER_CLASS(PlayerSettings);

template <class Visitor> void AspectRatios::Transfer(Visitor& transfer)
{
    for (const KnownRatio& known : kKnownRatios)
        transfer.Transfer(this->*known.isEnabled, known.name);
    transfer.Transfer(others, "Others");
    transfer.Align();
}

template <class Visitor> void PlayerSettings::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(companyName, "companyName", MetaFlags::Simple);
    transfer.Align();
    transfer.Transfer(productName, "productName", MetaFlags::Simple);
    transfer.Align();
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth", MetaFlags::Simple);
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight", MetaFlags::Simple);
    transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth", MetaFlags::Simple);
    transfer.Transfer(defaultWebScreenHeight, "defaultWebScreenHeight", MetaFlags::Simple);
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(useAlphaInDashboard, "useAlphaInDashboard");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Align();
    transfer.Transfer(supportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(firstStreamedLevelWithResources, "firstStreamedLevelWithResources");
    transfer.Transfer(vornaRebuildLibraryVersion, "vornaRebuildLibraryVersion", MetaFlags::Hidden);
    transfer.Transfer(vornaForwardCompatibleVersion, "vornaForwardCompatibleVersion", MetaFlags::Hidden);
    transfer.Transfer(vornaStandardAssetsVersion, "vornaStandardAssetsVersion", MetaFlags::Hidden);
}

std::string PlayerSettings::GetDefaultProductName()
{
    return GetPathFileName(GetBasePath());
}

void PlayerSettings::CheckConsistency()
{
    if (companyName.empty())
        companyName = kDefaultCompanyName;
    // The placeholder name counts as no name, so it gives way to the name of the data folder too.
    if (productName.empty() || productName == kUnnamedProduct)
        productName = GetDefaultProductName();
}

bool PlayerSettings::IsAspectRatioSupported(int32_t width, int32_t height) const
{
    // Keeps a height of 0 out of the division below; a size without a shape counts as one of the
    // others.
    if (width == 0 || height == 0)
        return supportedAspectRatios.others;

    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    bool isKnown = false;
    for (const KnownRatio& known : kKnownRatios) {
        if (std::abs(ratio - known.ratio) >= kRatioTolerance)
            continue;
        if (supportedAspectRatios.*known.isEnabled)
            return true;
        // The search goes on, because a neighbour whose range overlaps may still be enabled.
        isKnown = true;
    }
    // A known shape that is switched off is refused even when others are allowed: 1024 x 768 fails
    // without 4:3, while 1000 x 1000 matches no entry and depends on `others` alone.
    return !isKnown && supportedAspectRatios.others;
}

void PlayerSettings::SetRunInBackground(bool run)
{
    runInBackground = run;
    SetDirty();
}

} // namespace Vorna

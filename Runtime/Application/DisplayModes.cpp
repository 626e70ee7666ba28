/*
 * Filters the monitor's modes, gathers them into one group per size and sorts the groups, all in
 * the constructor. Afterwards the groups do not change, so the list of resolutions and the index
 * of the closest mode, which both follow the group order, match each other. Refresh rates are
 * chosen per query from those gathered in a group.
 */
#include "Runtime/Application/DisplayModes.h"

#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <tuple>

namespace Vorna {
namespace {

constexpr PixelSize kSmallestMode = {512, 384};
constexpr int32_t kFewestBitsPerPixel = 15;
/// The float 0.95 widened, on purpose: it shrinks a side of 2000 to 1899, where the double 0.95 would give 1900.
constexpr double kOversizedWindowScale = 0.95f;

// Added rather than multiplied, so that even an exact match pays it. For a 1920x1080 window on a
// 1920x1080 desktop, that mode costs 1048576 and 1600x900 only 320 + 180 = 500, so the smaller one
// is chosen.
constexpr int64_t kOversizedWindowPenalty = 0x100000;
constexpr int64_t kOversizedModeFactor = 8;
constexpr int64_t kPortraitFactor = 16;

bool IsPortrait(PixelSize size)
{
    return size.height > size.width;
}

bool IsFitToOffer(const DisplayMode& mode)
{
    const auto [width, height] = mode.size;
    const PlayerSettings* settings = FindManager<PlayerSettings>();
    return width >= kSmallestMode.width && height >= kSmallestMode.height && mode.bitsPerPixel >= kFewestBitsPerPixel &&
           (!settings || settings->IsAspectRatioSupported(width, height));
}

// With a limit of 1920, a side of 1919 stays and one of 1920 becomes 1823. The lower bound of 1
// covers a limit of 0, which would otherwise give a side of 0.
int32_t FitSide(int32_t side, int32_t limit)
{
    return std::max(1, side >= limit ? static_cast<int32_t>(limit * kOversizedWindowScale) : side);
}

} // namespace

DisplayModes::DisplayModes(std::span<const DisplayMode> modes, const DisplayMode& desktop,
                           const PixelArea& virtualScreen)
    : m_Desktop(desktop), m_VirtualScreen(virtualScreen)
{
    for (const DisplayMode& mode : modes) {
        if (IsFitToOffer(mode))
            Add(mode);
    }
    // A desktop of size 0 by 0 is not added, and then the list stays empty.
    if (m_Groups.empty() && desktop.size != PixelSize{})
        Add(desktop);
    // False sorts before true, so landscape sizes, squares included, precede portrait ones.
    std::ranges::sort(m_Groups, {}, [](const ModeGroup& group) {
        return std::tuple(IsPortrait(group.size), group.size.width, group.size.height);
    });
    PrintToConsole("desktop: %ix%i %iHz; virtual: %ix%i at %i,%i\n", desktop.size.width, desktop.size.height,
                   desktop.refreshRate, virtualScreen.size.width, virtualScreen.size.height, virtualScreen.origin.x,
                   virtualScreen.origin.y);
}

void DisplayModes::Add(const DisplayMode& mode)
{
    const auto found = std::ranges::find(m_Groups, mode.size, &ModeGroup::size);
    ModeGroup& group = found != m_Groups.end() ? *found : m_Groups.emplace_back(ModeGroup{mode.size, {}});
    group.refreshRates.push_back(mode.refreshRate);
}

std::vector<Resolution> DisplayModes::GetResolutions(int32_t refreshRate) const
{
    std::vector<Resolution> resolutions;
    for (const ModeGroup& group : m_Groups)
        resolutions.push_back({group.size.width, group.size.height, RefreshRateFor(group, refreshRate)});
    return resolutions;
}

int32_t DisplayModes::RefreshRateFor(const ModeGroup& group, int32_t requested) const
{
    if (requested != 0 && std::ranges::count(group.refreshRates, requested) != 0)
        return requested;
    // Sizes are compared by area: 2560x1440 on a 1920x1080 desktop gets 0, even though the group
    // knows its rates.
    if (group.size.width * group.size.height > m_Desktop.size.width * m_Desktop.size.height)
        return 0;
    // Stays 0 when the group has no rate within the desktop's. With rates 60, 75 and 144 and a
    // desktop at 100, the result is 75.
    int32_t highest = 0;
    for (const int32_t rate : group.refreshRates) {
        if (rate <= m_Desktop.refreshRate)
            highest = std::max(highest, rate);
    }
    return highest;
}

std::optional<size_t> DisplayModes::FindClosestModeIndex(PixelSize size, bool fullScreen) const
{
    if (m_Groups.empty())
        return std::nullopt;
    const auto distance = [&](const ModeGroup& group) { return GetDistance(group.size, size, fullScreen); };
    return std::ranges::min_element(m_Groups, {}, distance) - m_Groups.begin();
}

int64_t DisplayModes::GetDistance(PixelSize mode, PixelSize wanted, bool fullScreen) const
{
    const PixelSize desktop = m_Desktop.size;
    int64_t distance = std::abs(int64_t{wanted.width} - mode.width) + std::abs(int64_t{wanted.height} - mode.height);
    if (fullScreen && (mode.width > desktop.width || mode.height > desktop.height))
        distance *= kOversizedModeFactor;
    if (!fullScreen && (mode.width >= desktop.width || mode.height >= desktop.height))
        distance += kOversizedWindowPenalty;
    // A factor leaves 0 at 0, so a portrait mode of exactly the wanted size still wins unless the
    // window penalty was added.
    return IsPortrait(mode) ? distance * kPortraitFactor : distance;
}

PixelSize DisplayModes::FitWindow(PixelSize size) const
{
    return {FitSide(size.width, m_VirtualScreen.size.width), FitSide(size.height, m_VirtualScreen.size.height)};
}

} // namespace Vorna

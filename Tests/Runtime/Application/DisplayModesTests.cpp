/*
 * Feeds one fixed list of monitor modes and a 1280x1024 desktop to DisplayModes, then checks the
 * filtered and sorted list it offers, the entry it picks for a wanted size and how it limits a
 * window.
 */
#include "Runtime/Application/DisplayModes.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

constexpr DisplayMode kDesktop = {{1280, 1024}, 60, 24};
// Unsorted and with 1024x768 four times, so that sorting and merging show; 511x400 and the 8-bit
// 800x600 must not be offered.
constexpr DisplayMode kMonitorModes[] = {
    {{768, 1024}, 60, 24}, {{1600, 1200}, 60, 24}, {{1024, 768}, 85, 24}, {{1024, 768}, 60, 24}, {{1024, 768}, 75, 24},
    {{1024, 768}, 56, 24}, {{511, 400}, 60, 24},   {{800, 600}, 60, 8},   {{640, 480}, 75, 16},  kDesktop};

DisplayModes MakeModes(std::span<const DisplayMode> modes = kMonitorModes)
{
    return {modes, kDesktop, {{0, 0}, {2000, 1024}}};
}

TEST(DisplayModes, OffersEachUsableSizeOnceAtASafeRate)
{
    EXPECT_THAT(MakeModes().GetResolutions(),
                ElementsAre(Resolution{640, 480, 0}, Resolution{1024, 768, 60}, Resolution{1280, 1024, 60},
                            Resolution{1600, 1200, 0}, Resolution{768, 1024, 60}));
    EXPECT_EQ(MakeModes().GetResolutions(75)[1].refreshRate, 75);
    EXPECT_EQ(MakeModes().GetResolutions(75)[2].refreshRate, 60);
}

TEST(DisplayModes, LeavesOutShapesThatTheGameRefusesButAlwaysOffersOne)
{
    const ScopedEngine engine;
    GetPlayerSettings().supportedAspectRatios = {false, true, false, false, false};
    // 640x480, 1024x768 and 1600x1200 are the 4:3 sizes. With that shape refused too, the desktop
    // size remains although it is 5:4.
    EXPECT_EQ(MakeModes().GetResolutions().size(), 3u);
    GetPlayerSettings().supportedAspectRatios.fourByThree = false;
    EXPECT_THAT(MakeModes().GetResolutions(), ElementsAre(Resolution{1280, 1024, 60}));
}

TEST(DisplayModes, PrefersLandscapeSizesThatFitTheDesktop)
{
    // Indices follow the order of GetResolutions. A window as large as the desktop gets 1024x768
    // instead, and 800x1000 gets a landscape size although 768x1024 is nearer. INT32_MIN would
    // overflow a 32-bit difference.
    const std::tuple<PixelSize, bool, size_t> kCases[] = {{{1024, 768}, true, 1},   {{2000, 2000}, false, 1},
                                                          {{1280, 1024}, false, 1}, {{1500, 1150}, true, 2},
                                                          {{1600, 1200}, true, 3},  {{800, 1000}, true, 1},
                                                          {{768, 1024}, true, 4},   {{INT32_MIN, INT32_MIN}, false, 0}};
    for (const auto& [size, fullScreen, index] : kCases)
        EXPECT_EQ(MakeModes().FindClosestModeIndex(size, fullScreen), index) << size.width << ' ' << fullScreen;
}

TEST(DisplayModes, KeepsAWindowWithinAllMonitors)
{
    // 1999 is below the span of 2000 and stays; 1024 reaches the limit and drops to 95 percent,
    // 972.8, cut to 972.
    EXPECT_EQ(MakeModes().FitWindow({1999, 1024}), (PixelSize{1999, 972}));
    EXPECT_EQ(MakeModes().FitWindow({2000, -5}), (PixelSize{1899, 1}));
}

} // namespace
} // namespace Vorna

#include "Tests/Fuzz/DamagedData/DamagedGame.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <chrono>
#include <iostream>

#include <gtest/gtest.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVariations = 1000;

fs::path g_IntactGame;
std::string g_FindingPrefix;
std::chrono::seconds g_TimeLimit{0}; ///< None when 0.

TEST(DamagedData, EveryVariationPlaysOrStopsClearly)
{
    ASSERT_TRUE(fs::exists(g_IntactGame / "Game")) << "usage: fuzz-damaged-data [-artifact_prefix=PREFIX] GAME_FOLDER";
    const PrivateHome home;
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t variation = 0; variation < kVariations; ++variation) {
        if (g_TimeLimit.count() != 0 && std::chrono::steady_clock::now() - start > g_TimeLimit) {
            std::cerr << "The time is up after " << variation << " of " << kVariations << " variations" << std::endl;
            break;
        }
        const TemporaryFolder folder;
        const fs::path copy = folder / "game";
        const DataDamage damage = PlanDamage(g_IntactGame, variation);
        std::cerr << "Variation " << variation << ": " << damage.Describe() << std::endl;
        CopyDamaged(g_IntactGame, copy, damage, variation);
        ExpectPlaysOrStopsClearly(copy, damage);
        if (HasFailure()) {
            const fs::path finding = g_FindingPrefix + "variation-" + std::to_string(variation);
            fs::remove_all(finding);
            fs::copy(copy, finding, fs::copy_options::recursive);
            FAIL() << "Variation " << variation << " is kept in " << finding.string();
        }
    }
}

} // namespace
} // namespace Vorna

/// Takes the options of a libFuzzer program, so that it runs the same way: the last folder named is the intact game, a
/// finding is kept under the artifact prefix, and no variation starts after the total time. The other options do not
/// apply. All the variations take a few hours.
int main(int argumentCount, char** arguments)
{
    testing::InitGoogleTest(&argumentCount, arguments);
    for (int i = 1; i < argumentCount; ++i) {
        const std::string_view argument = arguments[i];
        const std::string_view value = argument.substr(argument.find('=') + 1);
        if (argument.starts_with("-artifact_prefix="))
            Vorna::g_FindingPrefix = value;
        else if (argument.starts_with("-max_total_time="))
            Vorna::g_TimeLimit = std::chrono::seconds(std::stoll(std::string(value)));
        else if (!argument.starts_with('-'))
            Vorna::g_IntactGame = argument;
    }
    return RUN_ALL_TESTS();
}

#include "Tests/Fuzz/DamagedData/DamagedGame.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <iostream>

#include <gtest/gtest.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVariations = 1000;

fs::path g_IntactGame;
std::string g_FindingPrefix;

TEST(DamagedData, EveryVariationPlaysOrStopsClearly)
{
    ASSERT_TRUE(fs::exists(g_IntactGame / "Game")) << "usage: fuzz-damaged-data [-artifact_prefix=PREFIX] GAME_FOLDER";
    const PrivateHome home;
    for (uint32_t variation = 0; variation < kVariations; ++variation) {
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

/// Takes the options of a libFuzzer program, so that it runs the same way: the last folder named is the intact game,
/// and a finding is kept under the artifact prefix. The other options, the time among them, do not apply: all the
/// variations play.
int main(int argumentCount, char** arguments)
{
    testing::InitGoogleTest(&argumentCount, arguments);
    for (int i = 1; i < argumentCount; ++i) {
        const std::string_view argument = arguments[i];
        if (argument.starts_with("-artifact_prefix="))
            Vorna::g_FindingPrefix = argument.substr(argument.find('=') + 1);
        else if (!argument.starts_with('-'))
            Vorna::g_IntactGame = argument;
    }
    return RUN_ALL_TESTS();
}

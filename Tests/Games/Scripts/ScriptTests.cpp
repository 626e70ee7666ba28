// Every script in the two folders is a test.

#include "Runtime/Utilities/Strings.h"
#include "Tests/Games/Runner/ScriptGame.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

// The parameter is the path of a script. Two fixtures are needed because each is instantiated with
// a list of its own.
class Batch : public testing::TestWithParam<std::string> {};
class Desktop : public testing::TestWithParam<std::string> {};

std::string GetScriptName(const testing::TestParamInfo<std::string>& info)
{
    // "Folder/Name.cs" gives "Name". GoogleTest takes only letters, digits and underscores here
    // and wants no name twice in a suite, which the scripts' file names must respect.
    return std::filesystem::path(info.param).stem();
}

TEST_P(Batch, Passes)
{
    const PrivateHome home;
    ScriptGame(home, GetParam()).Play({"-batchmode"});
}

TEST_P(Desktop, PassesWithOpenGL)
{
    const VirtualDesktop desktop;
    ScriptGame(desktop, GetParam()).Play({"-force-opengl"});
}

TEST_P(Desktop, PassesWithDirect3D)
{
    const VirtualDesktop desktop;
    ScriptGame game(desktop, GetParam());
    game.InstallDirect3D();
    GameProcess player = game.Start();
    // Awaited before the verdict, so that a run on another graphics device can't pass.
    player.AwaitLog("Direct3D:");
    ScriptGame::ExpectToPass(player);
}

// The prefix is empty, which leaves names such as "Batch.Passes/Name". The macro holds paths
// separated by colons.
INSTANTIATE_TEST_SUITE_P(, Batch, testing::ValuesIn(SplitString(VORNA_BATCH_SCRIPTS, ':')), GetScriptName);
INSTANTIATE_TEST_SUITE_P(, Desktop, testing::ValuesIn(SplitString(VORNA_DESKTOP_SCRIPTS, ':')), GetScriptName);

TEST(GameTest, NoticesEveryKindOfFailure)
{
    const PrivateHome home;
    ScriptGame game(home, "Runner/FailingCases.cs");
    GameProcess player = game.Start({"-batchmode"});
    // The lines are awaited one after another. "Passed: ComesAfterFailures" shows that a failed
    // case doesn't stop the later ones.
    for (const char* line :
         {"FAILED: Throws", "Expected 1, but got 2", "FAILED: ThrowsLater", "FailingCases.cs:12",
          "FAILED: LogsAnException", "FAILED: OmitsALogEntry", "Passed: ComesAfterFailures", "Verdict: failed"})
        player.AwaitLog(line);
}

} // namespace
} // namespace Vorna

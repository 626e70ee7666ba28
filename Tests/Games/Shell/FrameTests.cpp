/*
 * Checks what happens within and between frames: the order of the steps, changes of level, quits
 * that are cancelled, and the pause that holds a frame rate. All but the last test run a player in
 * batch mode with a probe on "Hero". They send it commands through a file and read its answers and
 * messages from the log. The pacing test calls its function directly and needs no process.
 */
#include "Runtime/Player/MessageLoop.h"
#include "Tests/Games/Shell/ProbedGame.h"

#include <csignal>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

class BatchGame : public testing::Test {
protected:
    // Must stay before the game, which is built with it and destroyed before it.
    PrivateHome home;
    ProbedGame game{home};
};

TEST_F(BatchGame, AFrameRunsItsStepsInOrder)
{
    GameProcess player = game.Start({"-batchmode"});
    game.Tell("trace");
    // The expression has to match the whole rest of the line. A frame may catch up with any number
    // of further fixed updates, but "after-fixed" follows the first one only.
    EXPECT_THAT(player.AwaitLog("frame: "),
                testing::MatchesRegex("fixed after-fixed (fixed )*update after-update late end"));
}

TEST_F(BatchGame, PhysicsStepsAfterTheFixedUpdatesAndShowsItsBodiesBetweenTheSteps)
{
    // A falling body moves in each physics step, and once more when it is shown between the steps.
    game.hero.AddComponent(ClassID::Rigidbody).Set("m_Interpolate", uint8_t{1});
    GameProcess player = game.Start({"-batchmode"});
    game.Tell("trace");
    // With a single physics step this reads "fixed moved after-fixed moved update after-update
    // late end".
    EXPECT_THAT(player.AwaitLog("frame: "),
                testing::MatchesRegex("fixed moved after-fixed (fixed moved )*moved update after-update late end"));
}

TEST_F(BatchGame, KeptObjectsSurviveChangesOfLevel)
{
    // The child is never asked to be kept itself, and has to survive along with its parent.
    game.hero.AddChild("Hat");
    game.firstLevel.AddGameObject("Tree");
    game.data.AddLevel("Cave").AddGameObject("Bat");
    game.data.AddLevel("Lake").AddGameObject("Fish");
    GameProcess player = game.Start({"-batchmode"});
    EXPECT_EQ(game.Ask(player, "scene"), "0 First: Hat Hero Tree");

    // All four commands run in one frame. Level 1 replaces the request for level 2, and the
    // refused level 7 leaves it standing.
    game.Ask(player, "keep \n load 2 \n load 1 \n load 7");
    EXPECT_EQ(player.AwaitLog("[Hero] level "), "1") << "the last request that can be met";
    EXPECT_THAT(player.GetLog(),
                HasSubstr("Level 7 couldn't be loaded because it is not added to the build settings."));
    EXPECT_EQ(game.Ask(player, "scene"), "1 Cave: Bat Hat Hero");

    game.Ask(player, "load 2 additive");
    // An additive load adds Fish but leaves the number and name of the current level as they were.
    EXPECT_EQ(game.Ask(player, "scene"), "1 Cave: Bat Fish Hat Hero");

    game.Ask(player, "load-async Lake");
    EXPECT_EQ(player.AwaitLog("[Hero] level "), "2");
    // Bat is gone and there is one Fish, so the load also removed what had been added to Cave.
    EXPECT_EQ(game.Ask(player, "scene"), "2 Lake: Fish Hat Hero");

    game.Ask(player, "load-named FIRST");
    // "FIRST" finds "First", as case doesn't count. The level brings its own Hero and Hat, which
    // now stand beside the kept ones.
    EXPECT_EQ(game.Ask(player, "scene \n quit"), "0 First: Hat Hat Hero Hero Tree");
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
}

TEST_F(BatchGame, SaysOnceForEachLevelWhenItsFirstFrameIsPresented)
{
    constexpr std::string_view kPresented = "Presented the first frame of ";
    game.data.AddLevel("Cave");
    GameProcess player = game.Start({"-batchmode"});
    EXPECT_EQ(player.AwaitLog(kPresented), "First");

    game.Ask(player, "keep \n load 1");
    EXPECT_EQ(player.AwaitLog("[Hero] level "), "1");
    EXPECT_EQ(player.AwaitLog(kPresented), "Cave");
    // An additive load brings no new level.
    game.Ask(player, "load 0 additive");
    game.Ask(player, "scene \n quit");
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    const std::string log = player.GetLog();
    size_t count = 0;
    // Going on from at + 1 keeps the search from finding the same place for ever.
    for (size_t at = log.find(kPresented); at != std::string::npos; at = log.find(kPresented, at + 1))
        ++count;
    // One for First and one for Cave. The additive load of level 0 must not bring a third.
    EXPECT_EQ(count, 2u) << log;
}

TEST_F(BatchGame, AStreamedLevelGoesBeforeABuiltOneOfItsName)
{
    game.data.AddLevel("Cave").AddGameObject("Bat");
    game.data.AddFile("download", FileKind::Scene).AddGameObject("Troll");
    GameProcess player = game.Start({"-batchmode"});
    game.Ask(player, "keep \n stream BuildPlayer-Cave download \n load-named Cave");
    // A streamed level has no number in the build, so it reports -1. Troll in place of Bat then
    // shows which Cave was loaded.
    EXPECT_EQ(player.AwaitLog("[Hero] level "), "-1");
    EXPECT_EQ(game.Ask(player, "scene"), "-1 : Hero Troll");
}

TEST_F(BatchGame, ACancelledQuitRunsOn)
{
    GameProcess player = game.Start({"-batchmode"});
    // Two quits will be cancelled: this command and the SIGINT below. The SIGTERM at the end is
    // the third and goes through.
    game.Ask(player, "cancel-quits 2 \n quit");
    player.AwaitLog("[Hero] cancelled the quit");
    player.SendSignal(SIGINT);
    player.AwaitLog("[Hero] cancelled the quit");
    EXPECT_EQ(game.Ask(player, "resolution 800 600 full"), "");
    // The request for full screen is answered but changes nothing in batch mode.
    EXPECT_EQ(game.Ask(player, "screen"), "640x480 window");
    EXPECT_THAT(player.GetLog(), Not(HasSubstr("Cleanup player")));

    player.SendSignal(SIGTERM);
    player.AwaitLog("[Hero] quitting");
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
}

TEST(FramePacing, WaitsOutTheRestOfTheFrameInWholeMilliseconds)
{
    // A frame at 30 a second lasts 33.3 ms. After 10 ms there are 23.3 left, cut to 23; after 32.5
    // ms less than one is left, and after a second none, so there is no wait. A rate of zero or
    // below sets no pace.
    EXPECT_EQ(GetPacingDelay(30, 0.010), 23ms);
    EXPECT_EQ(GetPacingDelay(30, 0.0325), std::nullopt);
    EXPECT_EQ(GetPacingDelay(30, 1), std::nullopt);
    EXPECT_EQ(GetPacingDelay(0, 0), std::nullopt);
    EXPECT_EQ(GetPacingDelay(-1, 0), std::nullopt);
}

} // namespace
} // namespace Vorna

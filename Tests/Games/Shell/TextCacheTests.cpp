/*
 * Watches the cache of laid-out text in a running player through the numbers that the probe
 * reports. A script compiled by the test draws the labels, and the test compares the counts of
 * entries and layouts after the short-lived label has gone, a little later, and after a change of
 * level. The pauses between the requests let frames pass, so that a needless layout would show in
 * the count.
 */
#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Games/Shell/ProbedGame.h"
#include "Tools/Packer/GameScripts.h"

#include <gtest/gtest.h>
#include <thread>

namespace Vorna {
namespace {

using namespace std::chrono_literals;

TEST(TextCache, KeepsUnchangedLabelsDropsUnusedOnesAndEmptiesOnLoads)
{
    const PrivateHome home;
    ProbedGame game(home);
    game.data.AddLevel("Cave");
    const std::filesystem::path files[] = {VORNA_SHELL_SCRIPTS "/Labels.cs"};
    // Needs the data folder's path, and must be done before the start so that the player finds the
    // compiled script.
    const std::optional<GameScripts> scripts = GameScripts::Compile(game.data, game.GetPath("Game_Data"), files);
    ASSERT_TRUE(scripts);
    scripts->AddBehaviour(game.hero, "Labels");
    game.GetSettings().Set("runInBackground", true);
    NameBuiltinShaders(game.data);
    GameProcess player = game.Start({"-batchmode"});

    // Well past the sixth frame after the brief label's last.
    std::this_thread::sleep_for(1s);
    const std::string settled = game.Ask(player, "text-cache");
    // The answer reads like "1 entries 7 layouts". Only the unchanged label may still have an
    // entry.
    EXPECT_EQ(settled.substr(0, settled.find(' ')), "1") << settled;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(game.Ask(player, "text-cache"), settled) << "the unchanged label is laid out once";

    // Hero is kept so that its labels are still drawn in the new level.
    game.Ask(player, "keep \n load 1");
    EXPECT_EQ(player.AwaitLog("[Hero] level "), "1");
    std::this_thread::sleep_for(200ms);
    // "entries " has eight characters, so the number of layouts starts there, and stoul stops at
    // the space after it.
    const size_t layouts = std::stoul(settled.substr(settled.find("entries ") + 8));
    // The kept label had to be laid out once more, and only once.
    EXPECT_EQ(game.Ask(player, "text-cache \n quit"), FormatString("1 entries %zu layouts", layouts + 1))
        << "the load emptied the cache";
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
}

} // namespace
} // namespace Vorna

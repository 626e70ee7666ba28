/*
 * Plays C# scripts in a real player process on data that the tests build themselves. One test
 * stores behaviours field by field in two levels and leaves the verdict to the played game, while
 * the other follows a running player through its log. Both begin with a private home and a
 * ScriptGame made from one script, and what they add to the data or its folder is in place before
 * the player starts.
 */
#include "Runtime/Serialize/CurveTraits.h"
#include "Tests/Games/Runner/ScriptGame.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

/// Stored by an older version of the class: in another order, with a field that is gone and one of another type.
void StoreGuard(StoredObject& guard, const StoredObject& relief, const StoredObject& rules)
{
    AnimationCurve<float> alertness;
    alertness.AddKeySmoothed(0, 5);
    Field route = Field::Container(
        "route", "Waypoint", Field::Record("data", "Generic Mono", {{"pause", 0.0f}, {"relief", StoredReference()}}));
    // The record given above fixes the shape of an element. This element has a pause of 2 and
    // refers to the other guard.
    route.Append(2.0f, relief);

    guard.fields.AddField({"motto", "Halt!"})
        .AddField({"retired", 1})
        .AddField({"health", 80})
        .AddField({"speed", 1.5f})
        .AddField({"path", std::vector<Vector3f>{{0, 1, 0}, {0, 0, 1}}})
        .AddField(route)
        .AddField({"alertness", alertness})
        .AddField({"rules", rules})
        .AddField({"ofAnotherClass", rules});
}

TEST(ScriptHost, ReadsStoredFieldsOnEitherThread)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/StoredScripts.cs");
    DataFile* const levels[] = {&game.firstLevel, &game.data.AddLevel("Second")};
    // Level i takes its rules from shared assets i, so the references within each level lead to a
    // separate Rules object.
    for (int i = 0; i < 2; ++i) {
        StoredObject& rules = game.data.GetSharedAssets(i).Add(ClassID::MonoBehaviour);
        rules.Set("m_Script", game.scripts.GetScript("Rules")).fields.AddField({"lives", 3});
        StoredObject& guard = game.scripts.AddBehaviour(levels[i]->AddGameObject("Guard"), "Guard");
        StoredObject& relief = game.scripts.AddBehaviour(levels[i]->AddGameObject("Relief"), "Guard");
        // The two guards refer to each other, so both must exist before either is filled.
        StoreGuard(guard, relief, rules);
        StoreGuard(relief, guard, rules);
        levels[i]->AddGameObject("Without a script").AddComponent(ClassID::MonoBehaviour);
    }
    game.Play({"-batchmode"});
}

TEST(ScriptHost, CallsPluginsAndLogsTheLineOfTheScript)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/LogsAndPlugins.cs");
    // The data folder has to exist by now, because create_directory makes only the last folder of
    // a path.
    game.Install();
    std::filesystem::create_directory(game.GetDataPath("Plugins"));
    std::filesystem::copy_file(VORNA_TEST_PLUGIN, game.GetDataPath("Plugins/Maths.dll"));

    GameProcess player = game.Start({"-batchmode"});
    // The messages are awaited in the order in which the script causes them. "Still running" comes
    // after the exception and so shows that the script outlives it.
    for (const auto& [message, line] : {std::pair("Tripled: 42", "9)"),
                                        {"Null\n", "10)"},
                                        {"NullReferenceException", "11)"},
                                        {"Still running", "16)"}}) {
        player.AwaitLog(message);
        // AwaitLog returns the rest of the line after the text, hence the closing bracket in "9)".
        // All four messages share this prefix, so each search has to go on from the previous
        // match.
        EXPECT_EQ(player.AwaitLog("LogsAndPlugins.cs Line: "), line) << message;
    }
    EXPECT_EQ(player.Wait(), EXIT_SUCCESS);
}

} // namespace
} // namespace Vorna

#include "Tests/Games/Runner/ScriptGame.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

TEST(DynamicsLevels, KeepTheSceneWhileABodyStaysAndRecreateItWhenEmpty)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/DynamicsLevels.cs");
    game.data.AddLevel("Empty");
    game.Play({"-batchmode"});
}

} // namespace
} // namespace Vorna

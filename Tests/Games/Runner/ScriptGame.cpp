/*
 * Compiles one test script into a small game, hangs it on an object of the first scene, and judges
 * a run by exit code and log. Compiling needs the game data of the base class, which is
 * constructed first; the object and its component then follow in the order of the members.
 */
#include "Tests/Games/Runner/ScriptGame.h"

#include "BuiltinResources/BuiltinResources.h"

#include <gtest/gtest.h>
#include <vector>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

GameScripts CompileTest(TestGame& game, std::string_view scriptPath, std::initializer_list<std::string_view> companions)
{
    const fs::path root = VORNA_GAME_TESTS;
    std::vector<fs::path> files{root / scriptPath, root / "Runner/GameTest.cs", root / "Runner/Assert.cs"};
    for (const std::string_view companion : companions)
        files.push_back(root / companion);
    std::optional<GameScripts> scripts = GameScripts::Compile(game.data, game.GetPath("Game_Data"), files);
    if (!scripts)
        throw std::runtime_error("The script does not compile; the compiler's messages are above");
    // A constructor cannot return a failure, hence the exception above.
    return std::move(*scripts);
}

std::string GetClassName(std::string_view scriptPath)
{
    // "Resources/LoadsPrefabs.cs" gives "LoadsPrefabs", which names both the object and the class
    // to attach.
    return fs::path(scriptPath).stem();
}

} // namespace

ScriptGame::ScriptGame(const PrivateHome& home, std::string_view scriptPath,
                       std::initializer_list<std::string_view> companions)
    : TestGame(home),
      scripts(CompileTest(*this, scriptPath, companions)),
      testObject(firstLevel.AddGameObject(GetClassName(scriptPath))),
      testBehaviour(scripts.AddBehaviour(testObject, GetClassName(scriptPath)))
{
    // Lets the player go on without the window focus.
    GetSettings().Set("runInBackground", true);
    NameBuiltinShaders(data);
}

void ScriptGame::Play(const std::vector<std::string>& options)
{
    GameProcess player = Start(options);
    ExpectToPass(player);
}

void ScriptGame::ExpectToPass(GameProcess& player)
{
    const int exitCode = player.Wait();
    const std::string log = player.GetLog() + player.GetOutput();
    // Both are required: an exit code of 0 alone does not show that the cases ran and passed.
    EXPECT_TRUE(exitCode == 0 && log.find("Verdict: passed") != std::string::npos) << "Exit code " << exitCode << '\n'
                                                                                   << log;
}

} // namespace Vorna

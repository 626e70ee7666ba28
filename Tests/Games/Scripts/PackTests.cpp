/*
 * Runs the packing program on C# sources and checks the folder it makes. One test packs twice into
 * the same folder, moves the result and plays it from there; the other feeds in sources that
 * cannot become a game and looks for the reason in the output.
 */
#include "Tests/Support/Game/TestGame.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::HasSubstr;

TEST(Pack, MakesAGameThatRunsWhereverItIsMoved)
{
    const PrivateHome home;
    const TemporaryFolder& folder = home.GetFolder();
    folder.Write("Hello.cs", R"(using VornaEngine;
        public class Hello : MonoBehaviour {
            public string greeting = "Hello";
            void Start() {
                Application.Quit();
                var other = (Other)gameObject.AddComponent("Other");
                throw new System.Exception(greeting + other.words);
            }
        })");
    // The file name has a space and an apostrophe, and differs from the name of its class.
    folder.Write("It's more.cs", R"(class Other : VornaEngine.MonoBehaviour { public string words = " again"; })");

    RunProgram({VORNA_PACK_GAME, "--direct3d", folder / "a game", folder / "Hello.cs", folder / "It's more.cs"});
    EXPECT_TRUE(std::filesystem::exists(folder / "a game/d3d9.so"));
    // Packing again without the option must also take away the d3d9.so that the first packing
    // left.
    RunProgram({VORNA_PACK_GAME, folder / "a game", folder / "Hello.cs", folder / "It's more.cs"});
    EXPECT_FALSE(std::filesystem::exists(folder / "a game/d3d9.so"));

    std::filesystem::rename(folder / "a game", folder / "moved");
    RunProgram({folder / "moved/Game", "-batchmode"});
    EXPECT_THAT(folder.Read("moved/Game_Data/output_log.txt"),
                AllOf(HasSubstr("Hello again"), HasSubstr("Hello.cs:7")));
}

TEST(Pack, SaysWhyItMakesNoGame)
{
    const TemporaryFolder folder;
    // In the first source the unknown y is the tenth character of the second line, hence (2,10).
    // The second has no such error, yet its class derives from nothing.
    for (const auto& [source, message] : {std::pair("class Game {\n int x = y; }", "Game.cs(2,10): error CS0103"),
                                          std::pair("class Game {}", "needs a class 'Game'")}) {
        folder.Write("Game.cs", source);
        ChildProcess pack({VORNA_PACK_GAME, folder / "out", folder / "Game.cs"});
        EXPECT_EQ(pack.Wait(), EXIT_FAILURE);
        EXPECT_THAT(pack.GetOutput(), HasSubstr(message));
        EXPECT_FALSE(std::filesystem::exists(folder / "out/Game"));
    }
}

} // namespace
} // namespace Vorna

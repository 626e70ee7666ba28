/*
 * Compiles the sample's scripts, builds the game's data around them, writes it into the folder
 * given as the one argument, and installs the runtime and the player only once that has worked.
 */
#include "Samples/Data/SampleGame.h"
#include "Tools/Packer/GameFolder.h"

#include <cstdio>

/// Makes the runnable sample game in a folder.
int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    if (argumentCount != 2) {
        std::fputs("usage: build-sample FOLDER\n", stderr);
        return 2;
    }
    const GameFolder folder{arguments[1]};
    GameData game;
    const std::optional<GameScripts> scripts = GameScripts::Compile(game, folder.GetData(), Sample::ListScripts());
    if (!scripts)
        return 1;
    Sample::AddGame(game, *scripts);
    if (!Sample::WriteGame(game, folder.GetData()))
        return 1;
    folder.InstallRuntime();
    folder.InstallPlayer();
}

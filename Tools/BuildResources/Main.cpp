#include "BuiltinResources/BuiltinResources.h"

#include <cstdio>

/// Writes the built-in resources file to its place in a data folder.
int main(int argumentCount, char** arguments)
{
    if (argumentCount != 2) {
        std::fputs("usage: build-resources DATA_FOLDER\n", stderr);
        return 2;
    }
    Vorna::GameData game;
    Vorna::AddBuiltinResources(game);
    return game.Write(arguments[1]) ? 0 : 1;
}

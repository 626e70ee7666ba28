#include "Tests/Fuzz/DamagedData/DamagedGame.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

/// Builds the intact sample game that the variations damage, in a folder.
int main(int argumentCount, char** arguments)
{
    if (argumentCount != 2) {
        std::fputs("usage: seed-damaged-data FOLDER\n", stderr);
        return 2;
    }
    Vorna::BuildSampleGame(arguments[1]);
    return testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS;
}

/*
 * Hands the process's arguments, program name included, to PlayerMain as strings.
 */
#include "Runtime/Player/PlayerMain.h"

#include <vector>

int main(int argc, char** argv)
{
    Vorna::PlayerMain(std::vector<std::string>(argv, argv + argc));
}

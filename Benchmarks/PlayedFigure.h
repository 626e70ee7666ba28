#pragma once

#include "Benchmarks/Workloads.h"
#include "Tests/Support/Game/TestGame.h"
#include "Tools/Packer/GameScripts.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

/// Compiles the workloads' script of that name into the game, with the figures that the scripts report. Empty when it
/// does not compile, which the compiler has then explained.
std::optional<GameScripts> CompileScript(TestGame& game, std::string_view name);

/// Compiles the workloads' script named like the class, or the one named, into the game, and puts one game object of
/// the class's name with it in the first level; the game runs in the background. False when the script does not
/// compile, which the compiler has then explained.
bool AddScriptedObject(TestGame& game, std::string_view className, std::string_view scriptName = {});

/// Plays the game to its end and gives the figure that its script writes after the label. Empty, with what the player
/// said on the standard error, when the player fails or writes none.
Figure PlayForFigure(TestGame& game, const std::vector<std::string>& options, std::string_view label = "ms/frame: ");

/// The number after the label in the output.
Figure ReadFigure(std::string_view output, std::string_view label);

} // namespace Vorna

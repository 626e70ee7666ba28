#pragma once

#include "Benchmarks/Workloads.h"
#include "Tests/Support/Game/TestGame.h"

#include <string>
#include <vector>

namespace Vorna {

/// Plays the game to its end and gives the figure that its script writes after "ms/frame: ". Empty, with what the
/// player said on the standard error, when the player fails or writes none.
Figure PlayForFigure(TestGame& game, const std::vector<std::string>& options);

} // namespace Vorna

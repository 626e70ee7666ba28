#pragma once

#include <span>
#include <string>

namespace Vorna {

/// Runs the game beside the executable from start to end. The arguments are the process's, its own name first.
/// What keeps the game from starting is a fatal error, which ends the process with exit code 1.
void PlayerMain(std::span<const std::string> arguments);

} // namespace Vorna

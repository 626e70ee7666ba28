#pragma once

#include <chrono>
#include <optional>

namespace Vorna {

class PlayerScreen;

/// Handles the desktop's events and runs a frame whenever none is waiting, until the game has agreed to quit. Sleeps
/// while the window is in the background, unless the game runs there.
void PlayerMessageLoop(PlayerScreen& screen);

/// How long to wait after a frame that took so many seconds. A slow frame is not made up for.
std::optional<std::chrono::milliseconds> GetPacingDelay(int32_t frameRate, double frameTime);

} // namespace Vorna

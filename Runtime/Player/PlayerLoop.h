#pragma once

namespace Vorna {

class PlayerScreen;

/// Runs one frame. The order in which the subsystems advance is fixed here and nowhere else.
void PlayerLoop(PlayerScreen& screen);

/// Draws the scene as it stands, for a window that has lost its picture while the game is paused.
void RedrawPausedFrame();

} // namespace Vorna

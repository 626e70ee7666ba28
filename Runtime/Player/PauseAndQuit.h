#pragma once

namespace Vorna {

/// Tells the game, unless nothing changes. The time spent paused does not count as game time.
void SetPlayerPause(bool paused);

/// Tells the game that it is about to end. False when a script cancels that, and all is as it was; otherwise the player
/// stays paused until `PlayerCleanup`.
bool PlayerSendApplicationQuit();

} // namespace Vorna

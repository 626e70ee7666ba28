#pragma once

// The player's connection to the user's desktop. Windows, display modes and the clipboard connect on first use, so a
// player in batch mode never does. Unless a header says otherwise, this folder is for the main thread only.

namespace Vorna {

/// False when there is no desktop to connect to.
bool ConnectToDesktop();
bool IsConnectedToDesktop();

/// Gives the desktop its display mode and its cursor back, and closes the connection. Windows and contexts that still
/// exist must not be touched again, not even destroyed.
void DisconnectFromDesktop();

} // namespace Vorna

#pragma once

#include <string>

// The engine's life in the player, with the game's files and scripts around it. A stage that fails prints why, and
// undoes nothing.

namespace Vorna {

/// Enough to know the game's settings.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder);

/// All the rest but the first scene. Needs the graphics device.
bool PlayerInitEngineGraphics();

/// Ends the game. The graphics device stays.
void PlayerCleanup();

} // namespace Vorna

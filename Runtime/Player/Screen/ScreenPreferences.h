#pragma once

#include "Runtime/Application/ScreenManager.h"

// How the game starts: the screen mode, quality level and controls that the preferences hold.

namespace Vorna {

/// Lets the user choose, where the game wants that; otherwise the game's defaults replace the stored screen mode.
/// False when the user would rather quit.
bool ShowResolutionDialog();

/// Also puts the stored quality level in force.
ScreenMode LoadScreenPreferences();

/// All but the refresh rate.
void StoreScreenPreferences(const ScreenMode& mode);

} // namespace Vorna

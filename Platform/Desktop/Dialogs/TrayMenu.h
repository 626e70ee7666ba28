#pragma once

#include "Platform/Desktop/Display.h"

#include <optional>

namespace Vorna {

enum class TrayCommand { ViewLog, Exit };

/// Shows the tray icon's menu at a place on the screen, and waits for the user's choice.
std::optional<TrayCommand> ShowTrayMenu(PixelPosition position);

} // namespace Vorna

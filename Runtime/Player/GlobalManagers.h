#pragma once

#include <string>
#include <string_view>

// Loading the managers that last for the whole run. Both functions return what went wrong, or else an empty text.

namespace Vorna {

/// The few that the window and the device are set up from. Also opens the game's preferences.
std::string PreloadGlobalManagers(std::string_view path);

/// All the others; one that the file lacks is made with default values. On success the loader thread runs.
std::string PlayerLoadGlobalManagers(std::string_view path);

} // namespace Vorna

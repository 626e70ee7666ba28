#pragma once

#include <optional>
#include <string_view>

namespace Vorna {

/// Shows a message beside the error sign, with a box of details if there are any to give, and waits for "OK".
/// False when there is no display.
bool ShowErrorDialog(const char* title, std::string_view message, std::optional<std::string_view> details);

} // namespace Vorna

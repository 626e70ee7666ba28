#pragma once

#include <string_view>

namespace Vorna {

/// Gives the desktop its display mode back, shows the message with the lines of `AddErrorDetail`, and ends the process
/// with exit code 1. Nothing is cleaned up, and no destructor runs. Without a display the text goes to the standard
/// error that the process was started with.
[[noreturn]] void ShowFatalError(std::string_view message);

/// For batch mode: fatal errors go to the standard error even where there is a display.
void DisableFatalErrorDialog();

} // namespace Vorna

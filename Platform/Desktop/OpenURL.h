#pragma once

#include <string>

namespace Vorna {

/// Hands a URL or a path to the program that the user's desktop has for it, and does not wait for that program.
/// A failure is printed.
void OpenURL(const std::string& url);

/// The same, with a failure of its own: `reportFailure` is given the `errno` value when nothing could be started, or
/// else the exit status of the desktop's opener when that fails, on another thread.
void OpenWithDesktop(const std::string& target, void (*reportFailure)(int code));

} // namespace Vorna

#pragma once

#include <string>

namespace Vorna {

/// Hands a URL or a path to the program that the user's desktop has for it, and does not wait for that program.
/// A failure is printed.
void OpenURL(const std::string& url);

/// The same, but when nothing could be started it gives the `errno` value, and otherwise 0.
int OpenWithDesktop(const std::string& target);

} // namespace Vorna

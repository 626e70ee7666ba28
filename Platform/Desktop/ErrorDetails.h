#pragma once

#include <string>

namespace Vorna {

/// Prints a line, and keeps it for the details of a fatal error that may follow.
[[gnu::format(printf, 1, 2)]] void AddErrorDetail(const char* format, ...);

/// The lines so far, with CR LF between them.
const std::string& GetErrorDetails();

/// The system's text for an `errno` value.
std::string SystemErrorText(int code);

} // namespace Vorna

#pragma once

#include <cstdarg>
#include <string>

namespace Vorna {

/// printf into a string; the result is cut at 10,239 bytes.
[[gnu::format(printf, 1, 2)]] std::string FormatString(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string VFormatString(const char* format, va_list arguments);

} // namespace Vorna

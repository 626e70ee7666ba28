#include "Runtime/Utilities/Strings.h"

#include <cstdio>

namespace Vorna {

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = VFormatString(format, arguments);
    va_end(arguments);
    return text;
}

std::string VFormatString(const char* format, va_list arguments)
{
    constexpr size_t kBufferSize = 10240;
    char buffer[kBufferSize];
    return std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0 ? "" : buffer;
}

} // namespace Vorna

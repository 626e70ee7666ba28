/*
 * Gathers the lines that lead up to a fatal error in one string that only grows, printing each as
 * it arrives.
 */
#include "Platform/Desktop/ErrorDetails.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <cstring>

namespace Vorna {
namespace {

constexpr size_t kMaxLineLength = 2048;

std::string gDetails;

} // namespace

void AddErrorDetail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The limit counts bytes, and the console gets the shortened line too.
    const std::string line = VFormatString(format, arguments).substr(0, kMaxLineLength);
    va_end(arguments);

    PrintToConsole("%s\n", line.c_str());
    if (!gDetails.empty())
        gDetails += "\r\n";
    gDetails += line;
}

const std::string& GetErrorDetails()
{
    return gDetails;
}

std::string SystemErrorText(int code)
{
    // Null for a number that the C library does not know.
    const char* text = strerrordesc_np(code);
    return text ? text : FormatString("Unknown error [%i]", code);
}

} // namespace Vorna

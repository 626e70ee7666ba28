#pragma once

#include <string>
#include <string_view>

namespace Vorna {

/// Sends all that the process and its libraries print to the end of a file, unbuffered. When the file cannot be opened
/// the result is false and the streams stay as they were.
bool RedirectStdoutAndStderr(const std::string& path);

/// Writes to the standard error that the process was started with.
void WriteToOriginalStderr(std::string_view text);

} // namespace Vorna

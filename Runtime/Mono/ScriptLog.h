#pragma once

#include "Runtime/Mono/MonoTypes.h"

#include <optional>
#include <string>
#include <string_view>

// Managed exceptions and stack traces in the log.

namespace Vorna {

struct LogEntry;

/// Writes the exception's message and stack trace, under the file and line of the script. Any attached thread.
void LogMonoException(MonoObject* exception, const Object* context = nullptr, std::string_view prefix = {});

/// The log's preprocess callback: a message that is logged on the main thread while a script runs gets that script's
/// stack trace, file and line.
void LogStackTracePreprocess(const LogEntry& entry, std::string& extraText, std::string& file, int32_t& line);

struct SourcePlace {
    std::string file;
    int32_t line = -1;

    bool operator==(const SourcePlace&) const = default;
};

/// Reads the next "(at file:line)", and drops what it has read from the text.
std::optional<SourcePlace> ParseStackTraceFileAndLine(std::string_view& stackTrace);

/// The first frame, unless that lies outside the game; then the first one with a relative path, if there is one.
std::optional<SourcePlace> ExtractProjectFileAndLine(std::string_view stackTrace);

} // namespace Vorna

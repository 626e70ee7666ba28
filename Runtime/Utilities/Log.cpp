/*
 * Builds an entry from a message and its source location, lets the preprocess callback amend it,
 * then passes it to the log callback, the copy file and the standard output, in that order. The
 * callbacks and the file are process-wide atomics, read anew for each entry, while a thread-local
 * flag drops messages that a callback raises on its own thread. WriteLogMessage is also the way in
 * for entries that need no preprocessing.
 */
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <cstdio>

namespace Vorna {
namespace {

std::atomic<LogCallback> gLogCallback = nullptr;
std::atomic<LogPreprocessCallback> gPreprocessCallback = nullptr;
std::atomic<std::FILE*> gCopyFile = nullptr;

/// Keeps a callback that logs from recursing, without costing other threads their messages.
class ScopedWriting {
public:
    // Scopes must not nest: the inner destructor would clear the flag while the outer one is still
    // writing. Callers therefore check IsActive before a scope is opened.
    ScopedWriting() { s_IsWriting = true; }
    ~ScopedWriting() { s_IsWriting = false; }

    static bool IsActive() { return s_IsWriting; }

private:
    static inline thread_local bool s_IsWriting = false;
};

void Print(const LogEntry& entry)
{
    std::string text(entry.message);
    if (entry.extraText)
        text += '\n' + *entry.extraText;

    // Text of several lines gets its location on a line of its own with an empty line after it; a
    // single line keeps the location beside it.
    const char* const lineFeed = text.find('\n') == std::string::npos ? "" : "\n";
    const std::string error = entry.errorNumber == 0 ? "" : "Error: " + std::to_string(entry.errorNumber) + ' ';
    // One call, so that the entries of different threads do not mix.
    PrintToConsole("%s %s(%sFilename: %s Line: %d)\n%s", text.c_str(), lineFeed, error.c_str(), entry.file.c_str(),
                   entry.line, lineFeed);
}

void CopyToFile(const LogEntry& entry)
{
    std::FILE* const file = gCopyFile;
    if (!file)
        return;
    std::string text(entry.message);
    if (entry.extraText)
        text += '\n' + *entry.extraText;
    if (entry.errorNumber != 0)
        std::fprintf(file, "%s (Error: %d)\n\n", text.c_str(), entry.errorNumber);
    else
        std::fprintf(file, "%s\n\n", text.c_str());
    // Flushed for each entry, so that a crash of the process does not lose what was logged before
    // it.
    std::fflush(file);
}

void Preprocess(LogEntry& entry)
{
    if (const LogPreprocessCallback callback = gPreprocessCallback) {
        if (gCopyFile.load())
            entry.mode |= LogMode::NoNativeLocation;
        // This scope has to end before LogMessage calls WriteLogMessage, which would otherwise
        // drop this very entry.
        const ScopedWriting writing;
        callback(entry, *entry.extraText, entry.file, entry.line);
    }
}

} // namespace

// The order of the tests settles mixed modes: Error with Exception gives Exception, while
// FatalError (0x8011) lacks that bit and gives Error. Modes that match no test, such as None or
// ScriptLog, give Log.
LogType GetLogType(LogMode mode)
{
    using enum LogMode;
    if (HasAny(mode, Exception))
        return LogType::Exception;
    if (HasAny(mode, Error | Fatal | AssetError | ScriptError | ScriptCheckError | StickyError))
        return LogType::Error;
    if (HasAny(mode, Assert))
        return LogType::Assert;
    if (HasAny(mode, ScriptWarning | Warning))
        return LogType::Warning;
    return LogType::Log;
}

void LogMessage(std::string_view message, LogMode mode, const Object* context, int32_t errorNumber,
                std::source_location where)
{
    if (ScopedWriting::IsActive())
        return;

    // The extra text starts as an empty string rather than as no value, because Preprocess
    // dereferences it for the callback.
    LogEntry entry{.message = message,
                   .extraText = "",
                   .errorNumber = errorNumber,
                   .file = where.file_name(),
                   .line = static_cast<int32_t>(where.line()),
                   .mode = mode,
                   .context = context};
    Preprocess(entry);
    WriteLogMessage(entry);
}

void WriteLogMessage(const LogEntry& entry)
{
    if (ScopedWriting::IsActive())
        return;

    const ScopedWriting writing;
    if (const LogCallback callback = gLogCallback)
        callback(entry.message, entry.extraText.value_or(""), GetLogType(entry.mode));
    CopyToFile(entry);
    Print(entry);
}

void SetLogCallback(LogCallback callback)
{
    gLogCallback = callback;
}

void SetLogPreprocessCallback(LogPreprocessCallback callback)
{
    gPreprocessCallback = callback;
}

void SetLogCopyFile(std::FILE* file)
{
    gCopyFile = file;
}

void PrintToConsole(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VPrintToConsole(format, arguments);
    va_end(arguments);
}

void VPrintToConsole(const char* format, va_list arguments)
{
    // On a closed stream both calls fail harmlessly, and the next message tries again.
    std::vfprintf(stdout, format, arguments);
    std::fflush(stdout);
}

} // namespace Vorna

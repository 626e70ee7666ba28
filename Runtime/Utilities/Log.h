#pragma once

#include "Runtime/Utilities/Flags.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

// The engine's one log. Entries go to the log callback and to the standard output, which the player redirects into
// "output_log.txt". Any thread may log; an entry raised by a thread that is already writing one is dropped.

namespace Vorna {

class Object;

enum class LogMode : uint32_t {
    None = 0,
    Error = 0x1,
    Assert = 0x2,
    Log = 0x4,
    Fatal = 0x10,
    AssetError = 0x40,
    ScriptError = 0x100,
    ScriptWarning = 0x200,
    ScriptLog = 0x400,
    ScriptCheckError = 0x800, ///< A mistake that the engine found in a script.
    Warning = 0x1000,
    StickyError = 0x2000,
    NoNativeLocation = 0x4000, ///< The script's file and line say more than the engine's.
    ReportBug = 0x8000,
    Exception = 0x20000,
    FatalError = Error | Fatal | ReportBug,
};
template <> inline constexpr bool kIsFlagEnum<LogMode> = true;

/// What scripts are told an entry is.
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

LogType GetLogType(LogMode mode);

struct LogEntry {
    std::string_view message;
    std::optional<std::string> extraText; ///< A stack trace, printed below the message.
    int32_t errorNumber = 0;
    std::string file;
    int32_t line = 0;
    LogMode mode = LogMode::None;
    const Object* context = nullptr; ///< The object that the message is about.
};

/// Lets the preprocess callback see the message, then writes it.
void LogMessage(std::string_view message, LogMode mode, const Object* context = nullptr, int32_t errorNumber = 0,
                std::source_location where = std::source_location::current());

/// Writes an entry as it stands.
void WriteLogMessage(const LogEntry& entry);

inline void LogError(std::string_view message, const Object* context = nullptr,
                     std::source_location where = std::source_location::current())
{
    LogMessage(message, LogMode::Error, context, 0, where);
}

inline void LogWarning(std::string_view message, const Object* context = nullptr,
                       std::source_location where = std::source_location::current())
{
    LogMessage(message, LogMode::ScriptWarning, context, 0, where);
}

inline void LogInfo(std::string_view message, const Object* context = nullptr,
                    std::source_location where = std::source_location::current())
{
    LogMessage(message, LogMode::Log, context, 0, where);
}

/// Logs the condition's text as a fatal error when it does not hold, in every build. Execution goes on.
#define VORNA_ASSERT(condition) ((condition) ? void() : ::Vorna::LogMessage(#condition, ::Vorna::LogMode::FatalError))

/// Hears every entry, on the thread that raised it.
using LogCallback = void (*)(std::string_view message, std::string_view extraText, LogType type);
void SetLogCallback(LogCallback callback);

/// May fill in the extra text and point at a better source line. Called on the thread that raised the message.
using LogPreprocessCallback = void (*)(const LogEntry& entry, std::string& extraText, std::string& file, int32_t& line);
void SetLogPreprocessCallback(LogPreprocessCallback callback);

/// Every entry is copied into this file as well, from any thread, while it is set; null stops the copies. While it is
/// set, entries that the preprocess callback sees carry `LogMode::NoNativeLocation`.
void SetLogCopyFile(std::FILE* file);

/// Plain progress text for the standard output, flushed at once.
[[gnu::format(printf, 1, 2)]] void PrintToConsole(const char* format, ...);
[[gnu::format(printf, 1, 0)]] void VPrintToConsole(const char* format, va_list arguments);

} // namespace Vorna

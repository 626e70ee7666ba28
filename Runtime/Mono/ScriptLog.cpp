/*
 * Turns managed exceptions and stack traces into log entries that point at a script's source line.
 * LogMonoException and LogStackTracePreprocess both ask a managed helper for the text, then have
 * ExtractProjectFileAndLine choose the frame to show. That function calls
 * ParseStackTraceFileAndLine repeatedly on one view, which is shortened with each place found.
 */
#include "Runtime/Mono/ScriptLog.h"

#include "Platform/System/FileSystem.h"
#include "Platform/System/SystemThreads.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {

void LogMonoException(MonoObject* exception, const Object* context, std::string_view prefix)
{
    MonoString* message = nullptr;
    MonoString* stackTrace = nullptr;
    if (MonoMethod* extract = GetCommonScriptingClasses().extractStringFromException) {
        const ScriptCallContext survivor(context); // The exception's properties may be script code.
        // The helper fills in the two strings through their addresses.
        void* arguments[] = {exception, &message, &stackTrace};
        MonoObject* failure = nullptr;
        MonoRuntimeInvokeProfiled(extract, nullptr, arguments, &failure);
        // The call may have destroyed the context object, so the old pointer is not used again.
        context = survivor.Find();
        if (failure)
            return LogInfo("Couldn't extract exception string from exception", context);
    }

    const std::string text = ConcatStrings(prefix, MonoStringToString(message));
    LogEntry entry{
        .message = text, .mode = LogMode::Exception | LogMode::ScriptError | LogMode::Log, .context = context};
    if (stackTrace)
        entry.extraText = MonoStringToString(stackTrace);
    // Without a place the entry gets an empty file and line -1.
    const SourcePlace place = ExtractProjectFileAndLine(entry.extraText.value_or("")).value_or(SourcePlace());
    entry.file = place.file;
    entry.line = place.line;
    WriteLogMessage(entry);
}

void LogStackTracePreprocess(const LogEntry& entry, std::string& extraText, std::string& file, int32_t& line)
{
    // The thread comes first: the runtime may not be asked on one that is not attached.
    if (!IsMainThread() || !mono_method_get_last_managed())
        return;
    MonoMethod* extract = GetCommonScriptingClasses().extractStackTrace;
    if (!extract)
        return;

    MonoObject* exception = nullptr;
    MonoObject* stackTrace = MonoRuntimeInvokeProfiled(extract, nullptr, nullptr, &exception);
    // Written to the console, not logged, since logging from the log's own callback would lead
    // back here.
    if (exception)
        return PrintToConsole("Failed to extract mono stacktrace from Log message\n");
    extraText = MonoStringToString(static_cast<MonoString*>(stackTrace));
    if (extraText.empty())
        return;

    std::optional<SourcePlace> place = ExtractProjectFileAndLine(extraText);
    // The native place is added before file and line are overwritten below, or it would be lost.
    if (!HasAny(entry.mode, LogMode::NoNativeLocation))
        extraText += FormatString("\n[%s line %d]", file.c_str(), line);
    if (place) {
        file = std::move(place->file);
        line = place->line;
    }
}

std::optional<SourcePlace> ParseStackTraceFileAndLine(std::string_view& stackTrace)
{
    constexpr std::string_view kMarker = "(at ";
    const size_t marker = stackTrace.find(kMarker);
    if (marker == std::string_view::npos)
        return {};
    // This can be the end of the text, and substr throws past it, hence the min below.
    const size_t start = marker + kMarker.size();
    // The colon of a drive letter does not end the path.
    const std::string_view afterLetter = stackTrace.substr(std::min(start + 1, stackTrace.size()));
    const bool hasDrive = afterLetter.starts_with(":\\") || afterLetter.starts_with(":/");
    // For (at C:/Game/Move.cs:12) the search starts after the drive's colon and finds the one
    // before 12, so the file is C:/Game/Move.cs.
    const size_t colon = stackTrace.find(':', hasDrive ? start + 2 : start);
    if (colon == std::string_view::npos)
        return {};

    SourcePlace place{std::string(stackTrace.substr(start, colon - start)), StringToInt(stackTrace.substr(colon + 1))};
    ConvertToForwardSlashes(place.file);
    stackTrace.remove_prefix(colon);
    return place;
}

std::optional<SourcePlace> ExtractProjectFileAndLine(std::string_view stackTrace)
{
    std::optional<SourcePlace> first = ParseStackTraceFileAndLine(stackTrace);
    if (!first || first->file.starts_with(GetBasePath()) || !IsAbsolutePath(first->file))
        return first;
    // Later frames count only with a relative path: after /lib/List.cs, Assets/Move.cs is chosen.
    // If there is none, the first frame is returned after all.
    while (std::optional<SourcePlace> place = ParseStackTraceFileAndLine(stackTrace)) {
        if (!IsAbsolutePath(place->file))
            return place;
    }
    return first;
}

} // namespace Vorna

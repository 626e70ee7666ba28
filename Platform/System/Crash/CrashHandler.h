#pragma once

#include "Platform/System/SignalStack.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

struct CrashReportFile {
    std::string path;
    std::string description;
};

/// The callbacks run in the signal handler, after the report is written, and may be null.
struct CrashHandlerSettings {
    std::string appName;
    std::string version;
    std::string folder;                 ///< Where the report's own folder goes.
    std::vector<CrashReportFile> files; ///< Copied into the report as they are at the time of the crash.
    void (*releaseDesktop)() = nullptr;
    void (*showNotice)(std::string_view reportFolderName) = nullptr;
};

/// While this lives, a fault or an abort on any thread leaves a folder "Crash_" + the time of start-up, with
/// "report.ini", "error.log" and the minidump "crash.dmp"; the process then dies of its signal. Nothing is written
/// under a debugger. A script runtime that is started later may take the signals over, and pass on those that are not
/// its own. There is one at a time. It belongs to the main thread, to which it gives a stack for signals.
class CrashHandler {
public:
    explicit CrashHandler(CrashHandlerSettings settings);
    ~CrashHandler();

private:
    ScopedSignalStack m_SignalStack;
};

} // namespace Vorna

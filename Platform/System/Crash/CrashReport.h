#pragma once

#include "Platform/System/Crash/CrashHandler.h"
#include "Platform/System/Crash/ErrorLog.h"

namespace Vorna {

/// The folder that a crash leaves. Whatever needs the heap or a lock is prepared when this is made.
class CrashReport {
public:
    explicit CrashReport(CrashHandlerSettings settings);

    /// Usable in a signal handler. False when not even "error.log" could be created; other failures only leave gaps.
    bool Write(const Fault& fault) const;

    const CrashHandlerSettings& GetSettings() const { return m_Settings; }
    std::string_view GetFolderName() const { return m_FolderName; }

private:
    bool WriteFiles(const FileDescriptor& folder, const Fault& fault) const;

    CrashHandlerSettings m_Settings;
    ProcessFacts m_Facts;
    std::string m_FolderName;
    std::string m_FolderPath; ///< Ends with a separator.
};

} // namespace Vorna

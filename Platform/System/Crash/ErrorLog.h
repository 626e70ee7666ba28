#pragma once

#include "Platform/System/Crash/Fault.h"
#include "Platform/System/Crash/ReportFile.h"

#include <string>

namespace Vorna {

/// Gathered at start-up, because a signal handler could not. What is not known is empty.
struct ProcessFacts {
    std::string appName;
    std::string version;
    std::string executablePath;
    std::string userName;
    int64_t utcOffset = 0; ///< In seconds.

    LocalTime ToLocalTime(int64_t utc) const { return {utc + utcOffset}; }
};

/// The account of a crash that people read: what happened, the machine, registers, code, stack and modules.
void WriteErrorLog(ReportFile& log, const Fault& fault, const ProcessFacts& facts, LocalTime now);

} // namespace Vorna

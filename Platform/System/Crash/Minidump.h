#pragma once

#include "Platform/System/Crash/Fault.h"

namespace Vorna {

/// Writes the system, the threads with their stacks, the modules and the fault, for a debugger.
/// To be called once, on the thread that crashed.
bool WriteMinidump(const FileDescriptor& folder, const char* name, const Fault& fault);

} // namespace Vorna

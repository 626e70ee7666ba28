#pragma once

#include <span>
#include <string>

namespace Vorna {

struct CommandLine {
    bool batchMode = false; ///< No window, no dialogs, and the null device.
    bool forceOpenGL = false;
    bool forceD3D9Ref = false;
    bool silentCrashes = false;
    bool noLog = false;
    bool singleInstance = false;
};

/// Options have no case. The first argument is the program's name; it and all unknown ones are ignored.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

} // namespace Vorna

#pragma once

#include <span>
#include <string>

namespace Vorna {

struct CommandLine {
    bool batchMode = false; ///< No window and no dialogs; the null device, unless the reference device is forced.
    bool forceOpenGL = false;
    bool forceD3D9Ref = false; ///< Wins over the other two.
    bool silentCrashes = false;
    bool noLog = false;
    bool singleInstance = false;
};

/// Options have no case. The first argument is the program's name; it and all unknown ones are ignored.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

} // namespace Vorna

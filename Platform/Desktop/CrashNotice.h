#pragma once

#include <string_view>

namespace Vorna {

/// Has another process tell the user where the crash report is, as soon as this one has died and so let go of the
/// screen and the cursor. Usable in a signal handler.
void ShowCrashNotice(std::string_view reportFolderName);

} // namespace Vorna

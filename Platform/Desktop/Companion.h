#pragma once

#include "Platform/System/FileDescriptor.h"

#include <string_view>
#include <sys/types.h>

namespace Vorna {

/// A second process that does one job after the player has ended, however it ends. It is this same executable, started
/// under the companion's name: there the constructor does the job and exits, so `main` is never reached. A companion
/// must therefore be a global, and its job must not rely on other globals. Usable in a signal handler.
class Companion {
public:
    using Job = void (*)(std::string_view message);

    Companion(const char* name, Job job);
    ~Companion() { Finish(); }

    /// Starts the process, which waits with the message until the player is gone. Does nothing while one is waiting.
    void Start(std::string_view message);
    /// Has a waiting process do its job now, and waits for it.
    void Finish();

private:
    const char* m_Name;
    FileDescriptor m_Lifeline; ///< The process takes the end of this stream for the end of the player.
    pid_t m_Process = -1;
};

} // namespace Vorna

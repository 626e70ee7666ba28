/*
 * Starts `xdg-open` on a target and returns without waiting for it. A failure to start is reported
 * before the call returns, and a failing exit status later, from a detached thread.
 */
#include "Platform/Desktop/OpenURL.h"

#include "Platform/System/FileDescriptor.h"
#include "Runtime/Utilities/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Vorna {
namespace {

void PrintFailure(int code)
{
    PrintToConsole("OpenURL failed with error %i\n", code);
}

/// The opener may last as long as the browser that it starts.
void CollectInBackground(pid_t opener, void (*reportFailure)(int code))
{
    std::thread([opener, reportFailure] {
        int status = 0;
        // Waiting also reaps the child, which would otherwise stay a zombie.
        RetryOnInterrupt([&] { return waitpid(opener, &status, 0); });
        // An opener ended by a signal is not reported.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            reportFailure(WEXITSTATUS(status));
    }).detach();
}

} // namespace

void OpenURL(const std::string& url)
{
    OpenWithDesktop(url, PrintFailure);
}

void OpenWithDesktop(const std::string& target, void (*reportFailure)(int code))
{
    // It would be taken for an option.
    if (target.empty() || target.front() == '-') {
        reportFailure(EINVAL);
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser would otherwise inherit every open descriptor that is not marked close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    char* const arguments[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
    pid_t opener = 0;
    // The error is the return value here; `errno` is not used.
    const int error = posix_spawnp(&opener, arguments[0], &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0)
        CollectInBackground(opener, reportFailure);
    else
        reportFailure(error);
}

} // namespace Vorna

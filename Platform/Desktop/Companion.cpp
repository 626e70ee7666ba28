/*
 * Runs a job in a second process that outlives the player. Start launches this executable again
 * with one end of a socket pair as its standard input; there the constructor recognises its name,
 * reads until the stream ends, does the job and exits. The stream ends when Finish shuts it down
 * or the player dies.
 */
#include "Platform/Desktop/Companion.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vorna {
namespace {

std::string ReadInputToItsEnd()
{
    std::string input;
    char block[512];
    while (true) {
        const ssize_t size = RetryOnInterrupt([&] { return read(STDIN_FILENO, block, sizeof block); });
        if (size <= 0)
            return input;
        input.append(block, size);
    }
}

/// Keeps what ends the player, such as an interrupt from its terminal, from ending the companion as well.
void BecomeIndependent()
{
    setsid();
    closefrom(STDERR_FILENO + 1);
    sigset_t noSignals;
    // The signal mask survives exec, so a process started from a signal handler would otherwise
    // keep that handler's signals blocked.
    sigemptyset(&noSignals);
    sigprocmask(SIG_SETMASK, &noSignals, nullptr);
}

pid_t StartOwnExecutable(const char* name, int input)
{
    char* const arguments[] = {const_cast<char*>(name), nullptr};
    // Unlike fork, this takes none of the locks that a crashed thread may hold.
    const pid_t process = vfork();
    if (process == 0) {
        // Both ends are close-on-exec; the copy made by dup2 is not, so only standard input
        // reaches the new program.
        dup2(input, STDIN_FILENO);
        execve("/proc/self/exe", arguments, environ);
        _exit(EXIT_FAILURE);
    }
    return process;
}

} // namespace

Companion::Companion(const char* name, Job job) : m_Name(name)
{
    if (std::string_view(program_invocation_name) != name)
        return;
    BecomeIndependent();
    job(ReadInputToItsEnd());
    _exit(EXIT_SUCCESS);
}

void Companion::Start(std::string_view message)
{
    int ends[2];
    if (m_Lifeline || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    m_Lifeline = FileDescriptor(ends[0]);
    const FileDescriptor farEnd(ends[1]);
    // Sent before the process exists: the socket holds the message until it is read.
    send(m_Lifeline.Get(), message.data(), message.size(), MSG_NOSIGNAL);
    m_Process = StartOwnExecutable(m_Name, farEnd.Get());
}

void Companion::Finish()
{
    if (m_Lifeline)
        shutdown(m_Lifeline.Get(), SHUT_WR);
    m_Lifeline.Close();
    if (const pid_t process = std::exchange(m_Process, -1); process > 0)
        RetryOnInterrupt([&] { return waitpid(process, nullptr, 0); });
}

} // namespace Vorna

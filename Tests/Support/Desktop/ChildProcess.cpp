/*
 * Runs a child process with its standard output and error sent into one pipe, which the parent
 * reads piece by piece into a growing string. Waiting for the end and polling for it both go
 * through a single check that empties the pipe and then collects the exit status. That status is
 * stored once, and from then on no signal is sent and nothing more is waited for.
 */
#include "Tests/Support/Desktop/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

namespace Vorna {
namespace {

using namespace std::chrono_literals;

[[noreturn]] void Execute(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // Returns only on failure. The reason then goes to standard error, which is the pipe, so the
    // test can show it.
    execvp(arguments.front(), arguments.data());
    std::perror(arguments.front());
    _exit(EXIT_FAILURE);
}

} // namespace

bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

ChildProcess::ChildProcess(const std::vector<std::string>& command) : ChildProcess([&] { Execute(command); }) {}

ChildProcess::ChildProcess(const std::function<void()>& body)
{
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    m_Pipe = FileDescriptor(ends[0]);
    const FileDescriptor farEnd(ends[1]);

    // Text still buffered here would be copied by the fork and written twice.
    std::fflush(nullptr);
    m_Id = fork();
    if (m_Id < 0) {
        ADD_FAILURE() << "Cannot start a process";
        // With a result set, no signal is ever sent to the id -1, which would mean every process
        // that the user may signal.
        m_Result = EXIT_FAILURE;
    } else if (m_Id == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(farEnd.Get(), STDOUT_FILENO);
        dup2(farEnd.Get(), STDERR_FILENO);
        body();
        std::fflush(nullptr);
        // Ends the copy at once, without the exit handlers and destructors that belong to the
        // test.
        _exit(EXIT_SUCCESS);
    }
}

ChildProcess::~ChildProcess()
{
    SendSignal(SIGKILL);
    Wait();
}

void ChildProcess::SendSignal(int signal)
{
    if (!m_Result)
        kill(m_Id, signal);
}

bool ChildProcess::IsRunning()
{
    // A process stalls when its pipe is full.
    GetOutput();
    // Reaps the process at most once, as its id may be reused afterwards. Exit code 3 gives 3, and
    // death by SIGKILL gives -9.
    if (int status = 0; !m_Result && waitpid(m_Id, &status, WNOHANG) == m_Id)
        m_Result = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return !m_Result;
}

int ChildProcess::Wait()
{
    while (!Eventually([&] { return !IsRunning(); })) {
        ADD_FAILURE() << "The process does not end. It wrote:\n" << m_Output;
        // The loop then waits again, so that the result is set when it ends.
        SendSignal(SIGKILL);
    }
    return *m_Result;
}

void ChildProcess::End(int signal)
{
    constexpr auto kGrace = 5s;
    SendSignal(signal);
    for (const auto deadline = std::chrono::steady_clock::now() + kGrace;
         IsRunning() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(2ms);
    SendSignal(SIGKILL);
    Wait();
}

bool ChildProcess::WaitForOutput(std::string_view text)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (m_Output.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || !ReadOutput(kPatience))
            return false;
    }
    return true;
}

const std::string& ChildProcess::GetOutput()
{
    while (ReadOutput(0ms)) {
    }
    return m_Output;
}

bool ChildProcess::ReadOutput(std::chrono::milliseconds timeout)
{
    pollfd pipe = {m_Pipe.Get(), POLLIN};
    if (RetryOnInterrupt([&] { return poll(&pipe, 1, static_cast<int>(timeout.count())); }) <= 0)
        return false;
    char block[4096];
    const ssize_t size = read(m_Pipe.Get(), block, sizeof block);
    if (size > 0)
        m_Output.append(block, size);
    // Zero means that the writing side is closed, so loops over this end there as well as on an
    // empty pipe.
    return size > 0;
}

std::string RunProgram(const std::vector<std::string>& command)
{
    ChildProcess process(command);
    EXPECT_EQ(process.Wait(), 0) << testing::PrintToString(command) << " wrote:\n" << process.GetOutput();
    // Reads once more, since the process may have written between the last emptying of the pipe
    // and its end.
    return process.GetOutput();
}

} // namespace Vorna

#pragma once

#include "Platform/System/FileDescriptor.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

/// How long a test waits for something that should happen at once, before it gives up and fails.
inline constexpr std::chrono::seconds kPatience{60};

/// Asks until the answer is yes, for what sends no event. False when patience runs out.
bool Eventually(const std::function<bool()>& condition);

/// A process that a test started, with the test's environment. Its standard output and error are collected together.
/// It is killed when this is destroyed, and when the test dies.
class ChildProcess {
public:
    /// A program, looked up on the path, and its arguments.
    explicit ChildProcess(const std::vector<std::string>& command);
    /// A copy of the test's own process that runs the function and exits with 0.
    explicit ChildProcess(const std::function<void()>& body);
    ~ChildProcess();

    pid_t GetId() const { return m_Id; }
    void SendSignal(int signal);

    /// The exit code, or minus the signal that ended it. A process that outlasts patience is killed and fails the test.
    int Wait();
    /// Sends the signal, and kills the process if it has not ended a few seconds later: for a helper whose own way of
    /// ending is none of the test's concern.
    void End(int signal);
    bool IsRunning();

    /// False when the process closes its output, or patience runs out, without the text.
    bool WaitForOutput(std::string_view text);
    /// All that it has written so far.
    const std::string& GetOutput();

private:
    bool ReadOutput(std::chrono::milliseconds timeout);

    pid_t m_Id = -1;
    std::optional<int> m_Result;
    FileDescriptor m_Pipe;
    std::string m_Output;
};

/// Runs a program to its end and returns its output. The test fails unless it exits with 0.
std::string RunProgram(const std::vector<std::string>& command);

} // namespace Vorna

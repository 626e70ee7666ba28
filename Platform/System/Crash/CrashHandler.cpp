/*
 * Installs one handler for the fatal signals, which has the prepared report written and then lets
 * the process die of the signal. The handler reaches the report through `gReport`, and the first
 * thread to claim `gReportingThread` writes it while others wait for the end. The report must
 * therefore exist before the handlers are installed, and go only after they are removed.
 */
#include "Platform/System/Crash/CrashHandler.h"

#include "Platform/System/Crash/CrashReport.h"
#include "Platform/System/Crash/ProcessInspection.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace Vorna {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

struct sigaction gPreviousActions[std::size(kFatalSignals)];
const CrashReport* gReport = nullptr;
std::atomic<pid_t> gReportingThread = 0;

/// Above all those with which the script collector stops threads. A second fault now ends the process at once.
void BlockAllSignals()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
}

[[noreturn]] void DieOf(int signal)
{
    // The default action comes back first, or the raised signal would run `OnFatalSignal` again.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(EXIT_FAILURE);
}

void Report(const CrashReport& report, const Fault& fault)
{
    const bool written = report.Write(fault);
    const CrashHandlerSettings& settings = report.GetSettings();
    if (settings.releaseDesktop)
        settings.releaseDesktop();
    if (written && settings.showNotice)
        settings.showNotice(report.GetFolderName());
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    BlockAllSignals();
    // When the exchange fails, `first` holds the thread that claimed the report. If that is this
    // very thread, it writes no second report and goes on to die.
    if (pid_t first = 0; !gReportingThread.compare_exchange_strong(first, gettid())) {
        // If this thread died now, it would take the process with it in the middle of the other's report.
        while (first != gettid())
            pause();
    } else if (gReport && !IsDebuggerAttached()) {
        Report(*gReport, Fault(signal, *info, *static_cast<const ucontext_t*>(context)));
    }
    DieOf(signal);
}

} // namespace

CrashHandler::CrashHandler(CrashHandlerSettings settings)
{
    gReport = new CrashReport(std::move(settings));

    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    // `SA_ONSTACK` lets the handler run even when the thread's own stack is used up.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
}

CrashHandler::~CrashHandler()
{
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
    delete std::exchange(gReport, nullptr);
}

} // namespace Vorna

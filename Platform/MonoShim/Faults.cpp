#include "Platform/MonoShim/Faults.h"

#include "Platform/MonoShim/Mono.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>
#include <ucontext.h>
#include <unistd.h>

namespace Vorna {
namespace {

struct sigaction gCrashActions[NSIG];
struct sigaction gRuntimeSegvAction;
void (*gNativeFaultHook)(bool hasCrashHandler) = nullptr;
void (*gUnhandledExceptionHook)() = nullptr;

struct Fault {
    int signal;
    siginfo_t* info;
    void* context;
};

std::atomic<pid_t> gFaultedThread = 0;
Fault gFault;

void ReportAndDie()
{
    const struct sigaction& crashAction = gCrashActions[gFault.signal];
    const bool hasCrashHandler = crashAction.sa_flags & SA_SIGINFO;
    if (gNativeFaultHook)
        gNativeFaultHook(hasCrashHandler);
    if (hasCrashHandler)
        crashAction.sa_sigaction(gFault.signal, gFault.info, gFault.context);

    std::signal(gFault.signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    raise(gFault.signal);
}

/// The runtime gives every thread that it knows a signal stack that is too small to write a crash report on.
void MoveToReportStack(void (*function)())
{
    static std::byte stack[512 << 10];
    static ucontext_t context;
    getcontext(&context);
    context.uc_stack = {.ss_sp = stack, .ss_size = sizeof stack};
    sigfillset(&context.uc_sigmask); // Another handler would start at the top of the signal stack, over the fault.
    makecontext(&context, function, 0);
    setcontext(&context);
}

void OnNativeFault(int signal, siginfo_t* info, void* context)
{
    // The first thread to fault ends the process, and the others wait for that.
    if (pid_t first = 0; !gFaultedThread.compare_exchange_strong(first, gettid())) {
        while (first != gettid())
            pause();
        _exit(EXIT_FAILURE);
    }
    gFault = {signal, info, context};
    MoveToReportStack(ReportAndDie);
}

/// Managed code is compiled at run time, and so lies in no library.
bool IsNativeStackOverflow(const siginfo_t& info, const ucontext_t& context)
{
    constexpr greg_t kLargestFrame = 64 << 10;
    const greg_t* registers = context.uc_mcontext.gregs;
    dl_find_object library;
    return std::abs(registers[REG_RSP] - reinterpret_cast<greg_t>(info.si_addr)) < kLargestFrame &&
           _dl_find_object(reinterpret_cast<void*>(registers[REG_RIP]), &library) == 0;
}

/// The runtime would answer a native stack overflow on one of its threads by exiting, without passing it on.
void OnSegmentationFault(int signal, siginfo_t* info, void* context)
{
    if (IsNativeStackOverflow(*info, *static_cast<const ucontext_t*>(context)))
        OnNativeFault(signal, info, context);
    else
        gRuntimeSegvAction.sa_sigaction(signal, info, context);
}

void GoBeforeRuntimeHandler()
{
    sigaction(SIGSEGV, nullptr, &gRuntimeSegvAction);
    struct sigaction action = gRuntimeSegvAction;
    action.sa_sigaction = OnSegmentationFault;
    sigaction(SIGSEGV, &action, nullptr);
}

void Catch(int signal, struct sigaction* previous)
{
    struct sigaction action = {};
    action.sa_sigaction = OnNativeFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(signal, &action, previous);
}

/// Only a thread that a script has started gets here. The runtime does not let the hook return.
[[noreturn]] void OnUnhandledException(MonoObject* exception, void*)
{
    if (gUnhandledExceptionHook)
        gUnhandledExceptionHook();
    mono_print_unhandled_exception(exception);
    std::fflush(nullptr);
    _exit(EXIT_FAILURE);
}

} // namespace

void CatchFaultsBeforeRuntime()
{
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        Catch(signal, &gCrashActions[signal]);
    mono_set_signal_chaining(true);
}

void CatchFaultsAfterRuntime()
{
    // The runtime makes no exceptions of these, and does not always pass them on.
    for (const int signal : {SIGILL, SIGABRT})
        Catch(signal, nullptr);
    GoBeforeRuntimeHandler();
    mono_install_unhandled_exception_hook(OnUnhandledException, nullptr);
}

} // namespace Vorna

/// The hook runs in the signal handler of a fault outside managed code.
VORNA_SHIM_EXPORT void SetNativeSigsegvHandlerWin(void (*hook)(bool hasCrashHandler))
{
    Vorna::gNativeFaultHook = hook;
}

VORNA_SHIM_EXPORT void mono_set_unhandled_exception_handler(void (*hook)())
{
    Vorna::gUnhandledExceptionHook = hook;
}

#include "Platform/MonoShim/Faults.h"

#include "Platform/MonoShim/Mono.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Vorna {
namespace {

struct sigaction g_CrashActions[NSIG];
void (*g_NativeFaultHook)(bool hasCrashHandler) = nullptr;
void (*g_UnhandledExceptionHook)() = nullptr;

void OnNativeFault(int signal, siginfo_t* info, void* context)
{
    const struct sigaction& crashAction = g_CrashActions[signal];
    const bool hasCrashHandler = crashAction.sa_flags & SA_SIGINFO;
    if (g_NativeFaultHook)
        g_NativeFaultHook(hasCrashHandler);
    if (hasCrashHandler)
        return crashAction.sa_sigaction(signal, info, context);
    std::signal(signal, SIG_DFL);
    raise(signal);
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
    if (g_UnhandledExceptionHook)
        g_UnhandledExceptionHook();
    mono_print_unhandled_exception(exception);
    std::fflush(nullptr);
    _exit(EXIT_FAILURE);
}

} // namespace

void CatchFaultsBeforeRuntime()
{
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        Catch(signal, &g_CrashActions[signal]);
    mono_set_signal_chaining(true);
}

void CatchFaultsAfterRuntime()
{
    // The runtime makes no exceptions of these, and does not always pass them on.
    for (const int signal : {SIGILL, SIGABRT})
        Catch(signal, nullptr);
    mono_install_unhandled_exception_hook(OnUnhandledException, nullptr);
}

} // namespace Vorna

/// The hook runs in the signal handler of a fault outside managed code.
VORNA_SHIM_EXPORT void SetNativeSigsegvHandlerWin(void (*hook)(bool hasCrashHandler))
{
    Vorna::g_NativeFaultHook = hook;
}

VORNA_SHIM_EXPORT void mono_set_unhandled_exception_handler(void (*hook)())
{
    Vorna::g_UnhandledExceptionHook = hook;
}

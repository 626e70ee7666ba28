#pragma once

#include "Platform/System/Crash/ProcessInspection.h"

#include <csignal>
#include <ucontext.h>

namespace Vorna {

/// How "error.log" names a kind of crash.
struct ExceptionKind {
    uint32_t code;
    std::string_view description;
};

/// The signal that the calling thread is dying of, and the state in which it struck.
struct Fault {
    Fault(int signalNumber, const siginfo_t& info, const ucontext_t& context);

    uint64_t GetRegister(int index) const { return static_cast<uint64_t>(machine.gregs[index]); }
    uint16_t GetCodeSegment() const { return static_cast<uint16_t>(GetRegister(REG_CSGSFS)); }
    uint16_t GetStackSegment() const { return static_cast<uint16_t>(GetRegister(REG_CSGSFS) >> 48); }

    ExceptionKind GetKind() const;
    bool IsStackOverflow() const;
    bool IsAccessViolation() const { return signal == SIGSEGV && !IsStackOverflow(); }
    bool WasWriting() const;

    int signal;
    int reason;       ///< The signal's `si_code`.
    uint64_t address; ///< That the processor could not use; 0 for a signal that a program sent.
    const mcontext_t& machine;
    AddressRange stack;
};

} // namespace Vorna

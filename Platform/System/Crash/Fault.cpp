/*
 * Interprets the signal, its reason and the saved registers for the writers of the report. The
 * constructor only collects them; `GetKind` then tests for a stack overflow before it searches the
 * table, because both that and a plain bad access arrive as `SIGSEGV`.
 */
#include "Platform/System/Crash/Fault.h"

namespace Vorna {
namespace {

struct KnownSignal {
    int signal;
    // Empty for any reason. Such a row must follow the specific ones for its signal.
    std::optional<int> reason;
    ExceptionKind kind;
};

/// The first that fits counts.
constexpr KnownSignal kKnownSignals[] = {
    {SIGSEGV, {}, {0xc0000005, "an Access Violation"}},
    {SIGBUS, BUS_ADRALN, {0x80000002, "a Datatype Misalignment"}},
    {SIGBUS, {}, {0xc0000006, "an In Page Error"}},
    {SIGILL, ILL_PRVOPC, {0xc0000096, "a Privileged Instruction"}},
    {SIGILL, {}, {0xc000001d, "an Illegal Instruction"}},
    {SIGFPE, FPE_FLTSUB, {0xc000008c, "a Array Bounds Exceeded"}},
    {SIGFPE, FPE_FLTDIV, {0xc000008e, "a Float Divide by Zero"}},
    {SIGFPE, FPE_FLTRES, {0xc000008f, "a Float Inexact Result"}},
    {SIGFPE, FPE_FLTINV, {0xc0000090, "a Float Invalid Operation"}},
    {SIGFPE, FPE_FLTOVF, {0xc0000091, "a Float Overflow"}},
    {SIGFPE, FPE_FLTUND, {0xc0000093, "a Float Underflow"}},
    {SIGFPE, FPE_INTDIV, {0xc0000094, "an Integer Divide by Zero"}},
    {SIGFPE, FPE_INTOVF, {0xc0000095, "an Integer Overflow"}},
};

constexpr ExceptionKind kStackOverflow = {0xc00000fd, "a Stack Overflow"};

} // namespace

// `si_addr` holds an address only if the kernel raised the signal, which a positive code tells.
// `machine` refers into `context`, so a `Fault` must not outlive the handler's call, and it
// precedes `stack`, whose initializer reads a register through it.
Fault::Fault(int signalNumber, const siginfo_t& info, const ucontext_t& context)
    : signal(signalNumber),
      reason(info.si_code),
      address(reason > 0 ? reinterpret_cast<uint64_t>(info.si_addr) : 0),
      machine(context.uc_mcontext),
      stack(FindUsedStack(GetRegister(REG_RSP)))
{
}

ExceptionKind Fault::GetKind() const
{
    if (IsStackOverflow())
        return kStackOverflow;
    for (const KnownSignal& known : kKnownSignals) {
        // An empty reason is replaced by the actual one and so always matches.
        if (known.signal == signal && known.reason.value_or(reason) == reason)
            return known.kind;
    }
    // `SIGABRT` ends here, with code 6.
    return {static_cast<uint32_t>(signal), "an Unknown exception type"};
}

bool Fault::IsStackOverflow() const
{
    // A function may use this much below the stack pointer, and a call pushes a little more.
    constexpr uint64_t kReach = 256;
    // With the stack pointer and the start of the stack both at 0x7000, the range begins at
    // 0x6f00: a push that fails at 0x6ff8 counts, a null pointer does not.
    return signal == SIGSEGV && AddressRange{GetRegister(REG_RSP) - kReach, stack.begin}.Contains(address);
}

bool Fault::WasWriting() const
{
    constexpr uint64_t kPageFaultOnWrite = 2;
    // The processor's error code has this bit set for a write: 6 is a write, 4 a read.
    return GetRegister(REG_ERR) & kPageFaultOnWrite;
}

} // namespace Vorna

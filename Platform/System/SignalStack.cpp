#include "Platform/System/SignalStack.h"

#include <csignal>
#include <sys/mman.h>

namespace Vorna {
namespace {

// Pages that are never touched cost nothing.
constexpr size_t kStackSize = 256 << 10;
constexpr size_t kGuardSize = 64 << 10;

} // namespace

ScopedSignalStack::ScopedSignalStack()
{
    void* const mapping =
        mmap(nullptr, kGuardSize + kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    m_Mapping = static_cast<std::byte*>(mapping);
    mprotect(m_Mapping, kGuardSize, PROT_NONE);

    const stack_t stack{.ss_sp = m_Mapping + kGuardSize, .ss_size = kStackSize};
    stack_t previous{};
    if (sigaltstack(&stack, &previous) == 0 && !(previous.ss_flags & SS_DISABLE)) {
        m_PreviousStack = previous.ss_sp;
        m_PreviousSize = previous.ss_size;
    }
}

ScopedSignalStack::~ScopedSignalStack()
{
    if (!m_Mapping)
        return;
    const stack_t previous{
        .ss_sp = m_PreviousStack, .ss_flags = m_PreviousStack ? 0 : SS_DISABLE, .ss_size = m_PreviousSize};
    // This fails when a handler that runs on the stack ends the process.
    if (sigaltstack(&previous, nullptr) == 0)
        munmap(m_Mapping, kGuardSize + kStackSize);
}

} // namespace Vorna

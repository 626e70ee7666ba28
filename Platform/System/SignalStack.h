#pragma once

#include <cstddef>

namespace Vorna {

/// Gives the calling thread a second stack for signal handlers, so that the crash handler can run after the thread has
/// overflowed its own. Every Thread has one. Must be destroyed on the thread that made it.
class ScopedSignalStack {
public:
    ScopedSignalStack();
    ~ScopedSignalStack();
    ScopedSignalStack(const ScopedSignalStack&) = delete;
    ScopedSignalStack& operator=(const ScopedSignalStack&) = delete;

private:
    std::byte* m_Mapping = nullptr;
    void* m_PreviousStack = nullptr;
    size_t m_PreviousSize = 0;
};

} // namespace Vorna

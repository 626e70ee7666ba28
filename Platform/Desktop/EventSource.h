#pragma once

#include <functional>

namespace Vorna {

/// Makes the event queue watch a file descriptor for as long as this lives.
class EventSource {
public:
    /// `read`, which may be null, is called from `PollEvent` when the descriptor has input. It may post events, and
    /// may destroy this source.
    EventSource(int descriptor, std::function<void()> read);
    ~EventSource();
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

private:
    int m_Descriptor;
};

} // namespace Vorna

#pragma once

#include "Platform/Desktop/Events.h"
#include "Tests/Support/Desktop/ChildProcess.h"

#include <gtest/gtest.h>

namespace Vorna {

/// The next event of a type; those before it are dropped. The test fails when none comes.
template <class Event> Event AwaitEvent()
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<DesktopEvent> event = PollEvent();
        if (!event)
            WaitForEvent(kPatience);
        else if (const Event* wanted = std::get_if<Event>(&*event))
            return *wanted;
    }
    ADD_FAILURE() << "The event did not come";
    return {};
}

} // namespace Vorna

#pragma once

#include "Platform/Desktop/EventSource.h"
#include "Platform/System/FileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vorna {

/// Lets a second start of a game hand over to the instance that the same user already runs on the same display.
class SingleInstanceGuard {
public:
    /// Takes the resolved path.
    explicit SingleInstanceGuard(std::string_view executablePath);

    /// True when another instance has answered, and this one is to exit. One that hangs or is still loading is given a
    /// fifth of a second.
    bool HandOverToOtherInstance() const;

    /// From now on, later instances are answered during `PollEvent`, and each becomes an `ActivationRequest`. Only
    /// this claims the game's name, so that an instance without a window does not keep it from one that has.
    void StartAnswering();

private:
    void AnswerCaller() const;

    std::string m_Name;
    FileDescriptor m_Listener; ///< Empty until answering, and when another instance holds the name.
    std::optional<EventSource> m_Callers;
};

} // namespace Vorna

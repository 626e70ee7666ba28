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
    /// Claims the game's name for as long as this lives, unless another instance holds it. Takes the resolved path.
    explicit SingleInstanceGuard(std::string_view executablePath);

    /// True when another instance has answered, and this one is to exit. One that is still starting, runs in batch mode
    /// or hangs does not answer, and is given a fifth of a second.
    bool HandOverToOtherInstance() const;

    /// From now on, later instances are answered during `PollEvent`, and each becomes an `ActivationRequest`.
    void StartAnswering();

private:
    void AnswerCaller() const;

    std::string m_Name;
    FileDescriptor m_Listener; ///< Empty when another instance holds the name.
    std::optional<EventSource> m_Callers;
};

} // namespace Vorna

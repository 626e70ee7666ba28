#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

/// Collects the messages that any thread logs while it lives. Captures may nest; each hears everything.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> GetMessages() const;
    /// The messages so far, which are then forgotten.
    std::vector<std::string> Take();
    /// Whether some message holds the text.
    bool Contains(std::string_view text) const;

private:
    std::vector<std::string> m_Messages;
};

} // namespace Vorna

#pragma once

#include <string>

// How native code that a script has called reports misuse. The raising functions throw a ScriptError, which unwinds the
// native frames; the internal call catches it at its edge and hands it to the script. It must never reach the runtime:
//
//     try { ... } catch (const ScriptError& error) { error.SetPending(); }

namespace Vorna {

class ScriptError {
public:
    enum class Library { System, Engine };

    /// Longer messages are cut, between two characters.
    static constexpr size_t kMaxMessageLength = 5119;

    ScriptError(Library library, const char* className, std::string message);

    /// Has the runtime throw the managed exception as soon as the running internal call returns.
    void SetPending() const;

private:
    Library m_Library;
    const char* m_ClassName;
    std::string m_Message;
};

/// System.NullReferenceException.
[[noreturn]] void RaiseNullException();
[[noreturn, gnu::format(printf, 1, 2)]] void RaiseNullExceptionWithMessage(const char* format, ...);
/// System.IndexOutOfRangeException.
[[noreturn, gnu::format(printf, 1, 2)]] void RaiseOutOfRangeException(const char* format, ...);
/// An exception class of the core library's namespace "System".
[[noreturn, gnu::format(printf, 2, 3)]] void RaiseSystemException(const char* className, const char* format, ...);
/// VornaEngine.VornaException.
[[noreturn, gnu::format(printf, 1, 2)]] void RaiseMonoException(const char* format, ...);

} // namespace Vorna

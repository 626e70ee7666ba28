/*
 * Changes one environment variable for a scope and puts the earlier value back, or unsets it if
 * there was none.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Vorna {

/// Sets or unsets an environment variable while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        // Copied into a string, because changing the variable may invalidate what getenv returned.
        if (const char* const previous = std::getenv(name))
            m_Previous = previous;
        Set(value);
    }

    ~ScopedEnvironment() { Set(m_Previous); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value) const
    {
        if (value)
            setenv(m_Name, value->c_str(), 1);
        else
            unsetenv(m_Name);
    }

    // Not copied, so the text must outlive this object, as a literal does.
    const char* m_Name;
    std::optional<std::string> m_Previous;
};

} // namespace Vorna

#pragma once

#include <optional>

namespace Vorna {

/// The value of a piece of state as the graphics API was last told it. At first it is unknown.
template <class Value> class Cached {
public:
    /// Remembers the value, and says whether the API must be told.
    [[nodiscard]] bool Update(const Value& value)
    {
        if (Is(value))
            return false;
        m_Value = value;
        return true;
    }

    /// False while unknown.
    bool Is(const Value& value) const { return m_Value && *m_Value == value; }
    const std::optional<Value>& Get() const { return m_Value; }
    void Forget() { m_Value.reset(); }

private:
    std::optional<Value> m_Value;
};

} // namespace Vorna

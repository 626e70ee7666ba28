#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Vorna {

/// The name of a shader property, interned so that lookups compare integers. Letter case matters. Indices are handed
/// out densely from 0 and hold for one run, so game data stores the text. Any thread and any static initialiser may
/// make names; doing so takes a lock, so code that runs every frame keeps its names in constants.
class FastPropertyName {
public:
    static constexpr int32_t kNoIndex = -1;

    constexpr FastPropertyName() = default;
    explicit FastPropertyName(std::string_view text);

    static constexpr FastPropertyName FromIndex(int32_t index)
    {
        FastPropertyName name;
        name.m_Index = index;
        return name;
    }

    constexpr int32_t GetIndex() const { return m_Index; }
    constexpr bool IsValid() const { return m_Index != kNoIndex; }
    /// "<noninit>" for an index that was never handed out. The text lives until the program ends.
    const std::string& GetName() const;

    constexpr auto operator<=>(const FastPropertyName&) const = default;

private:
    int32_t m_Index = kNoIndex;
};

/// The names of a table of texts, in its order.
template <class... Texts> std::array<FastPropertyName, sizeof...(Texts)> MakePropertyNames(const Texts&... texts)
{
    return {FastPropertyName(texts)...};
}

} // namespace Vorna

template <> struct std::hash<Vorna::FastPropertyName> {
    size_t operator()(Vorna::FastPropertyName name) const noexcept { return static_cast<size_t>(name.GetIndex()); }
};

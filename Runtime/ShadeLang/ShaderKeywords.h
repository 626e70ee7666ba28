#pragma once

#include <cstdint>
#include <string_view>

namespace Vorna {

/// The index of a keyword, 0 to 63. The engine's own are always there; shaders and scripts add the rest.
enum class ShaderKeyword : uint8_t {
    Spot,
    Directional,
    DirectionalCookie,
    Point,
    PointCookie,
    PointNoAttenuation,
    ShadowsOff,
    ShadowsNative,
    ShadowsScreen,
    ShadowsCube,
    ShadowsPCF4,
    Overflow = 63, ///< Shared by all the names that find no room.
};

/// The named switches that choose among the variants of a program. Main thread only.
class ShaderKeywords {
public:
    /// Registers a name that is new. Letter case matters.
    static ShaderKeyword GetKeywordIndex(std::string_view name);

    static void Enable(ShaderKeyword keyword) { s_EnabledMask |= ToMask(keyword); }
    static void Disable(ShaderKeyword keyword) { s_EnabledMask &= ~ToMask(keyword); }
    static bool IsEnabled(ShaderKeyword keyword) { return (s_EnabledMask & ToMask(keyword)) != 0; }
    /// Bit i belongs to keyword i.
    static uint64_t GetEnabledMask() { return s_EnabledMask; }

    /// Forgets the added names and switches everything off.
    static void Cleanup();

private:
    static constexpr uint64_t ToMask(ShaderKeyword keyword) { return uint64_t{1} << static_cast<uint8_t>(keyword); }

    static inline uint64_t s_EnabledMask = 0;
};

} // namespace Vorna

#pragma once

#include <cstdint>
#include <string_view>

namespace Vorna {

inline constexpr std::string_view kEngineVersion = "2.6.1f3";
/// Where the player's makers are found; every download names it in its user agent.
inline constexpr std::string_view kProductAddress = "https://vornaplayer.org";

/// Packs an engine version into a number that sorts as versions do, a decimal digit to a nibble: "2.6.1f3" is
/// 0x02618003. The 8 is the kind: 2 development, 4 alpha, 6 beta, 8 final (the default). An empty text gives 0.
int32_t ParseVersion(std::string_view text);

} // namespace Vorna

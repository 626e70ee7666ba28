#pragma once

#include <cstdint>
#include <string_view>

namespace Vorna {

inline constexpr std::string_view kEngineVersion = "2.6.1f3";
/// Where the player's makers are found, which every download names in its user agent: a setting of the build
/// (VORNA_PRODUCT_ADDRESS), empty unless the build sets it.
std::string_view GetProductAddress();

/// Packs an engine version into a number that sorts as versions do, a decimal digit to a nibble: "2.6.1f3" is
/// 0x02618003. The 8 is the kind: 2 development, 4 alpha, 6 beta, 8 final (the default). An empty text gives 0.
int32_t ParseVersion(std::string_view text);

} // namespace Vorna

#pragma once

#include <cstdint>
#include <vector>

namespace Vorna {

/// The player's icon as a square of opaque 0xAARRGGBB pixels, top row first.
std::vector<uint32_t> DrawApplicationIcon(int32_t size);

inline constexpr int32_t kWindowIconSize = 64;

} // namespace Vorna

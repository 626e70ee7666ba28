#pragma once

#include <cstdint>

namespace Vorna {

/// The image fuzzer decodes no larger picture, so that each input stays quick.
inline constexpr int64_t kMostFuzzedPixels = 64 * 64;

} // namespace Vorna

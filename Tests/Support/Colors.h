#pragma once

#include "Runtime/Math/Color.h"

namespace Vorna {

/// The opaque colours that tests paint with and look for.
inline constexpr ColorRGBA kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kYellow{1, 1, 0};
inline constexpr ColorRGBA kBlack = ColorRGBA::kBlack, kWhite = ColorRGBA::kWhite;

} // namespace Vorna

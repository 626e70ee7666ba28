#pragma once

#include "Runtime/Math/Vector3.h"

namespace Vorna {

/// The direction may have any length; distances along the ray are in multiples of it.
struct Ray {
    Vector3f origin;
    Vector3f direction;

    constexpr Vector3f GetPoint(float t) const { return origin + direction * t; }
};

} // namespace Vorna

/*
 * Holds a rectangle as a corner and a size, so moving x or y moves the far edges too.
 */
#pragma once

#include "Runtime/Math/Scalar.h"

namespace Vorna {

struct Rectf {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float GetXMax() const { return x + width; }
    constexpr float GetYMax() const { return y + height; }

    constexpr void Reset() { *this = {}; }

    /// The edges at XMax and YMax are outside.
    constexpr bool Contains(float px, float py) const { return px >= x && px < GetXMax() && py >= y && py < GetYMax(); }

    /// Becomes the intersection with `other`.
    constexpr void Clamp(const Rectf& other)
    {
        // Taken first, because the far edges depend on x and y, which change below.
        const float xMax = Min(GetXMax(), other.GetXMax());
        const float yMax = Min(GetYMax(), other.GetYMax());
        x = Max(x, other.x);
        y = Max(y, other.y);
        // Without overlap the size is 0: 0..2 against 5..6 gives 2 - 5 = -3, raised to 0.
        width = Max(xMax - x, 0);
        height = Max(yMax - y, 0);
    }

    constexpr bool operator==(const Rectf&) const = default;
};

} // namespace Vorna

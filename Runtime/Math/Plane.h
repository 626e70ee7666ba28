#pragma once

#include "Runtime/Math/Vector3.h"

namespace Vorna {

/// The normal points to the inner side, where GetDistanceToPoint is not negative.
struct Plane {
    Vector3f normal;
    float distance = 0;

    constexpr float GetDistanceToPoint(const Vector3f& point) const { return Dot(normal, point) + distance; }

    /// Unguarded: a zero normal gives NaN.
    void Normalize()
    {
        const float length = Magnitude(normal);
        normal /= length;
        distance /= length;
    }

    constexpr bool operator==(const Plane&) const = default;
};

} // namespace Vorna

#pragma once

#include "Runtime/Math/Quaternion.h"

// Keys, and the cubic between two of them. The value type is float, Vector3f or Quaternionf.

namespace Vorna {

template <class T> inline constexpr T kZeroKeyValue{};
template <> inline constexpr Quaternionf kZeroKeyValue<Quaternionf>{0, 0, 0, 0};

/// Times are seconds and slopes are per second. A slope of plus infinity at either end makes a segment a step, which
/// holds its left value: a vector steps component by component, a quaternion as a whole.
template <class T> struct Keyframe {
    float time = 0;
    T value = kZeroKeyValue<T>;
    T inSlope = kZeroKeyValue<T>;
    T outSlope = kZeroKeyValue<T>;

    bool operator==(const Keyframe&) const = default;
};

/// The cubic that runs from p0 with tangent m0 at u = 0 to p1 with tangent m1 at u = 1.
template <class T> constexpr T HermiteInterpolate(float u, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float u2 = u * u, u3 = u2 * u;
    return m0 * (u + (u3 - 2 * u2)) + p0 * (2 * u3 - 3 * u2 + 1) + m1 * (u3 - u2) + p1 * (3 * u2 - 2 * u3);
}

template <class T> constexpr T HermiteDerivative(float u, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float u2 = u * u;
    return p0 * (6 * u2 - 6 * u) + m0 * (3 * u2 - 4 * u + 1) + m1 * (3 * u2 - 2 * u) + p1 * (6 * u - 6 * u2);
}

template <class T> struct Cubic {
    T a = kZeroKeyValue<T>, b = kZeroKeyValue<T>, c = kZeroKeyValue<T>, d = kZeroKeyValue<T>;

    T Evaluate(float u) const { return ((a * u + b) * u + c) * u + d; }
};

/// The segment as a polynomial in the seconds since the left key.
template <class T> Cubic<T> FitCubic(const Keyframe<T>& left, const Keyframe<T>& right);

template <class T> T EvaluateSegment(const Keyframe<T>& left, const Keyframe<T>& right, float time);

/// The key that lies on the segment at `time`. Outside the segment, a flat key with the nearer end's value.
template <class T> Keyframe<T> InterpolateKey(const Keyframe<T>& left, const Keyframe<T>& right, float time);

} // namespace Vorna

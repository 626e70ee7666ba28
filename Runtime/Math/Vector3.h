#pragma once

#include "Runtime/Math/Scalar.h"

namespace Vorna {

struct Vector3f {
    float x = 0, y = 0, z = 0;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr bool operator==(const Vector3f&) const = default;

    static const Vector3f kZero, kOne, kXAxis, kYAxis, kZAxis;
};

inline constexpr Vector3f Vector3f::kZero{0, 0, 0};
inline constexpr Vector3f Vector3f::kOne{1, 1, 1};
inline constexpr Vector3f Vector3f::kXAxis{1, 0, 0};
inline constexpr Vector3f Vector3f::kYAxis{0, 1, 0};
inline constexpr Vector3f Vector3f::kZAxis{0, 0, 1};

constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3f operator-(const Vector3f& v)
{
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3f operator*(const Vector3f& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3f operator*(float s, const Vector3f& v)
{
    return v * s;
}
constexpr Vector3f operator/(const Vector3f& v, float s)
{
    return {v.x / s, v.y / s, v.z / s};
}
constexpr Vector3f& operator+=(Vector3f& a, const Vector3f& b)
{
    return a = a + b;
}
constexpr Vector3f& operator-=(Vector3f& a, const Vector3f& b)
{
    return a = a - b;
}
constexpr Vector3f& operator*=(Vector3f& v, float s)
{
    return v = v * s;
}
constexpr Vector3f& operator/=(Vector3f& v, float s)
{
    return v = v / s;
}

/// The component-wise product.
constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
/// The component-wise reciprocal, with 0 for a tiny component.
inline Vector3f InverseSafe(const Vector3f& v)
{
    return {SafeDivide(1.0f, v.x), SafeDivide(1.0f, v.y), SafeDivide(1.0f, v.z)};
}
inline Vector3f Abs(const Vector3f& v)
{
    return {Abs(v.x), Abs(v.y), Abs(v.z)};
}
constexpr Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return {Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)};
}
constexpr Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return {Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)};
}
constexpr Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return a * (1 - t) + b * t;
}
constexpr float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(SqrMagnitude(v));
}

/// Unguarded: the zero vector gives NaN.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}

/// A tiny vector gives zero.
inline Vector3f NormalizeSafe(const Vector3f& v)
{
    return SafeDivide(v, Magnitude(v));
}

/// Only a length of exactly 0 gives zero. Scales by the rounded reciprocal of the length, as skinning does.
inline Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float squaredLength = SqrMagnitude(v);
    return squaredLength == 0 ? Vector3f::kZero : v * (1 / std::sqrt(squaredLength));
}

/// Some unit vector that is perpendicular to the unit vector `v`.
Vector3f OrthoNormalVector(const Vector3f& v);

/// Makes the vectors unit length and perpendicular to those before them. One that has no direction left is given one.
void OrthoNormalize(Vector3f& a, Vector3f& b);
void OrthoNormalize(Vector3f& a, Vector3f& b, Vector3f& c);

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDelta);

/// Interpolates the direction along the arc, and the length linearly.
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);

/// Turns and stretches `current` towards `target` without passing it.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta);

} // namespace Vorna

/*
 * Gives two floats the arithmetic of a vector, without checks. The compound operators and the
 * lengths are built on the plain operators and on Dot, so a change to one of those reaches them
 * too. Being constexpr, all but Magnitude can run at compile time.
 */
#pragma once

#include "Runtime/Math/Scalar.h"

namespace Vorna {

struct Vector2f {
    float x = 0, y = 0;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // An index other than 0 gives y; there is no range check.
    constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : y; }
    constexpr bool operator==(const Vector2f&) const = default;
};

constexpr Vector2f operator+(Vector2f a, Vector2f b)
{
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2f operator-(Vector2f a, Vector2f b)
{
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2f operator-(Vector2f v)
{
    return {-v.x, -v.y};
}
constexpr Vector2f operator*(Vector2f v, float s)
{
    return {v.x * s, v.y * s};
}
constexpr Vector2f operator*(float s, Vector2f v)
{
    return v * s;
}
// Unguarded: a zero divisor gives infinities or NaN. SafeDivide gives the zero vector instead.
constexpr Vector2f operator/(Vector2f v, float s)
{
    return {v.x / s, v.y / s};
}
constexpr Vector2f& operator+=(Vector2f& a, Vector2f b)
{
    return a = a + b;
}
constexpr Vector2f& operator-=(Vector2f& a, Vector2f b)
{
    return a = a - b;
}
constexpr Vector2f& operator*=(Vector2f& v, float s)
{
    return v = v * s;
}

/// The component-wise product.
constexpr Vector2f Scale(Vector2f a, Vector2f b)
{
    return {a.x * b.x, a.y * b.y};
}
// Taken per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
constexpr Vector2f Min(Vector2f a, Vector2f b)
{
    return {Min(a.x, b.x), Min(a.y, b.y)};
}
constexpr Vector2f Max(Vector2f a, Vector2f b)
{
    return {Max(a.x, b.x), Max(a.y, b.y)};
}
constexpr Vector2f Lerp(Vector2f a, Vector2f b, float t)
{
    return a * (1 - t) + b * t;
}
constexpr float Dot(Vector2f a, Vector2f b)
{
    return a.x * b.x + a.y * b.y;
}
constexpr float SqrMagnitude(Vector2f v)
{
    return Dot(v, v);
}
inline float Magnitude(Vector2f v)
{
    return std::sqrt(SqrMagnitude(v));
}

} // namespace Vorna

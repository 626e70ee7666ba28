/*
 * Gives four floats component-wise arithmetic, with w treated like the rest. Nothing here divides
 * by w or tells points from directions, so callers must keep track of its meaning. With w = 1 for
 * points and 0 for directions, a point minus a point gives a direction.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

namespace Vorna {

struct Vector4f {
    // GetPtr hands out the address of x, so these must stay adjacent and in this order.
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    // Drops w without dividing by it.
    constexpr Vector3f GetXYZ() const { return {x, y, z}; }
    /// The four components as an array, for a graphics API.
    const float* GetPtr() const { return &x; }

    // An index outside 0..2 gives w.
    constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr bool operator==(const Vector4f&) const = default;
};

constexpr Vector4f operator+(const Vector4f& a, const Vector4f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4f operator-(const Vector4f& a, const Vector4f& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4f operator-(const Vector4f& v)
{
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4f operator*(const Vector4f& v, float s)
{
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4f operator*(float s, const Vector4f& v)
{
    return v * s;
}
constexpr Vector4f operator/(const Vector4f& v, float s)
{
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
constexpr Vector4f& operator+=(Vector4f& a, const Vector4f& b)
{
    return a = a + b;
}
constexpr Vector4f& operator-=(Vector4f& a, const Vector4f& b)
{
    return a = a - b;
}
constexpr Vector4f& operator*=(Vector4f& v, float s)
{
    return v = v * s;
}

constexpr Vector4f Lerp(const Vector4f& a, const Vector4f& b, float t)
{
    return a * (1 - t) + b * t;
}
// Includes w: two vectors made from (1, 0, 0) with w = 1 give 2, not 1.
constexpr float Dot(const Vector4f& a, const Vector4f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

} // namespace Vorna

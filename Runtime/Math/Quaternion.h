#pragma once

#include "Runtime/Math/Vector3.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace Vorna {

struct Matrix3x3f;

/// A rotation, when of unit length; the identity by default. All angles are radians.
struct Quaternionf {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr bool operator==(const Quaternionf&) const = default;

    static const Quaternionf kIdentity;
};

inline constexpr Quaternionf Quaternionf::kIdentity{0, 0, 0, 1};

constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Quaternionf operator-(const Quaternionf& q)
{
    return {-q.x, -q.y, -q.z, -q.w};
}
constexpr Quaternionf operator*(const Quaternionf& q, float s)
{
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
constexpr Quaternionf operator/(const Quaternionf& q, float s)
{
    return {q.x / s, q.y / s, q.z / s, q.w / s};
}

/// The rotation `b` followed by `a`.
constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Quaternionf& operator*=(Quaternionf& a, const Quaternionf& b)
{
    return a = a * b;
}

/// The inverse of a unit quaternion.
constexpr Quaternionf Conjugate(const Quaternionf& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
constexpr float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}

/// Unguarded: a zero quaternion gives NaN.
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}

/// A tiny quaternion gives the identity.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kEpsilon ? Quaternionf::kIdentity : q / length;
}

/// All four components are 0 when the divisor is tiny.
inline Quaternionf SafeDivide(const Quaternionf& q, float divisor)
{
    return Abs(divisor) > kEpsilon ? q / divisor : Quaternionf(0, 0, 0, 0);
}

/// Of `q` and `-q`, which are the same rotation, the one that is nearer to `other`.
constexpr Quaternionf NearestEquivalent(const Quaternionf& q, const Quaternionf& other)
{
    return Dot(q, other) < 0 ? -q : q;
}

/// Where a rotation takes the three coordinate axes: the columns of its matrix.
struct RotatedAxes {
    Vector3f x, y, z;
};

constexpr RotatedAxes GetRotatedAxes(const Quaternionf& q)
{
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {{1 - (yy + zz), xy + wz, xz - wy}, {xy - wz, 1 - (xx + zz), yz + wx}, {xz + wy, yz - wx, 1 - (xx + yy)}};
}

constexpr Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const RotatedAxes axes = GetRotatedAxes(q);
    return axes.x * v.x + axes.y * v.y + axes.z * v.z;
}

/// Both take the shorter way round. Lerp normalises its result.
Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t);
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

/// Euler angles turn about z first, then x, then y.
Quaternionf EulerToQuaternion(const Vector3f& euler);
namespace Detail {

struct RememberedEulerTurn {
    std::array<uint32_t, 3> degrees;
    Quaternionf rotation;
};

// No angles make no turn, exactly.
inline constinit thread_local RememberedEulerTurn gLastEulerTurn{{}, Quaternionf::kIdentity};

Quaternionf RememberEulerTurn(const Vector3f& degrees);

} // namespace Detail

/// The same of angles in degrees. Scripts tend to turn many transforms by the same angles, so each thread remembers
/// its last answer, which it gives again for angles of the very same bits.
inline Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    if (std::bit_cast<std::array<uint32_t, 3>>(degrees) == Detail::gLastEulerTurn.degrees) [[likely]]
        return Detail::gLastEulerTurn.rotation;
    return Detail::RememberEulerTurn(degrees);
}
/// The angles of a unit quaternion, each within 0..2 pi.
Vector3f QuaternionToEuler(const Quaternionf& q);

inline Quaternionf AxisAngleToQuaternion(const Vector3f& unitAxis, float angle)
{
    const Vector3f v = unitAxis * std::sin(angle / 2);
    return {v.x, v.y, v.z, std::cos(angle / 2)};
}

/// Takes an axis of any length; a tiny one gives the identity.
Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle);

struct AxisAngle {
    Vector3f axis;
    float angle = 0;
};

/// For a unit quaternion. No turn and a full turn report the x axis.
AxisAngle QuaternionToAxisAngle(const Quaternionf& q);

Quaternionf MatrixToQuaternion(const Matrix3x3f& rotation);

/// The shortest turn between two directions of any length; the identity when one is tiny.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);

/// Turns z to `forward` and y towards `up`. Nothing when `forward` is tiny or parallel to `up`.
std::optional<Quaternionf> LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up);

/// The same, but takes the shortest turn from z to `forward` where `up` is of no help. Nothing when `forward` is tiny.
std::optional<Quaternionf> LookRotationSafe(const Vector3f& forward, const Vector3f& up);

} // namespace Vorna

#pragma once

#include "Runtime/Math/Lanes.h"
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

inline Lanes LoadLanes(const Quaternionf& q)
{
    return LoadLanes(&q.x);
}

inline Quaternionf ToQuaternion(Lanes lanes)
{
    return {lanes[0], lanes[1], lanes[2], lanes[3]};
}

/// The rotation `b` followed by `a`, as x, y, z, w lanes. Each lane sums its four products in the order
/// x = aw bx + ax bw + ay bz - az by (and likewise y and z), w = aw bw - ax bx - ay by - az bz.
inline Lanes MultiplyQuaternions(Lanes a, Lanes b)
{
    // w's second and third products are subtracted: they are added negated.
    const Lanes first = Broadcast<3>(a) * b;
    const Lanes second = NegateLastLane(Shuffle<0, 1, 2, 0>(a) * Shuffle<3, 3, 3, 0>(b));
    const Lanes third = NegateLastLane(Shuffle<1, 2, 0, 1>(a) * Shuffle<2, 0, 1, 1>(b));
    const Lanes fourth = Shuffle<2, 0, 1, 2>(a) * Shuffle<1, 2, 0, 2>(b);
    return first + second + third - fourth;
}

/// The rotation `b` followed by `a`.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return ToQuaternion(MultiplyQuaternions(LoadLanes(a), LoadLanes(b)));
}

inline Quaternionf& operator*=(Quaternionf& a, const Quaternionf& b)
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

/// The same as lanes, whose last lanes are of no use.
struct RotatedAxisLanes {
    Lanes x, y, z;
};

/// With x2 = 2 x and so on, xx = x x2, xy = x y2, wx = w x2 and so on, the axes are
/// (1 - (yy + zz), xy + wz, xz - wy), (xy - wz, 1 - (xx + zz), yz + wx) and (xz + wy, yz - wx, 1 - (xx + yy)).
inline RotatedAxisLanes GetRotatedAxisLanes(Lanes q)
{
    const Lanes twice = q * 2.0f;
    const Lanes squares = q * twice;
    const Lanes products = Shuffle<0, 0, 1, 3>(q) * Shuffle<1, 2, 2, 3>(twice); // xy, xz, yz
    const Lanes turns = Shuffle<2, 1, 0, 3>(Broadcast<3>(q) * twice);           // wz, wy, wx
    const Lanes diagonal = 1.0f - (Shuffle<1, 0, 0, 3>(squares) + Shuffle<2, 2, 1, 3>(squares));
    const Lanes sums = products + turns;
    const Lanes differences = products - turns;
    // Two shuffles a column; each leaves a copy of its third lane in the last.
    const Lanes xFirst = __builtin_shufflevector(diagonal, sums, 0, 4, 1, 5);
    const Lanes yFirst = __builtin_shufflevector(differences, diagonal, 0, 0, 5, 5);
    const Lanes zFirst = __builtin_shufflevector(sums, differences, 1, 1, 6, 6);
    return {__builtin_shufflevector(xFirst, differences, 0, 1, 5, 5), __builtin_shufflevector(yFirst, sums, 0, 2, 6, 6),
            __builtin_shufflevector(zFirst, diagonal, 0, 2, 6, 6)};
}

inline RotatedAxes GetRotatedAxes(const Quaternionf& q)
{
    const RotatedAxisLanes axes = GetRotatedAxisLanes(LoadLanes(q));
    return {ToVector3(axes.x), ToVector3(axes.y), ToVector3(axes.z)};
}

/// `v` in the first three lanes; the last lane of the result is of no use.
inline Lanes RotateVectorByAxes(const RotatedAxisLanes& axes, Lanes v)
{
    return axes.x * Broadcast<0>(v) + axes.y * Broadcast<1>(v) + axes.z * Broadcast<2>(v);
}

inline Lanes RotateVectorByQuat(Lanes q, Lanes v)
{
    return RotateVectorByAxes(GetRotatedAxisLanes(q), v);
}

inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    return ToVector3(RotateVectorByQuat(LoadLanes(q), LoadLanes(v)));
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

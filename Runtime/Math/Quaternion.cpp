/*
 * Blends rotations and converts them to and from Euler angles, axis and angle, matrices and pairs
 * of directions. Several conversions go through a Matrix3x3f, so MatrixToQuaternion and its
 * normalized result serve both FromToQuaternion and the look rotations.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"

#include <array>
#include <bit>

namespace Vorna {
namespace {

constexpr float kAxisAngleEpsilon = 0.000001f;

} // namespace

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    return Normalize(a + (NearestEquivalent(b, a) - a) * t);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    constexpr float kNearlyStraightCosine = 0.95f;
    const Quaternionf target = NearestEquivalent(b, a);
    const float cosine = Dot(a, target);
    // For a small angle the sine below nears zero and the division loses precision, while the
    // straight blend is almost the same. Lerp finds the nearest equivalent itself, so it can take
    // `b`.
    if (cosine >= kNearlyStraightCosine)
        return Lerp(a, b, t);

    const float angle = std::acos(cosine);
    return (a * std::sin((1 - t) * angle) + target * std::sin(t * angle)) / std::sin(angle);
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const Vector3f half = euler / 2;
    const Quaternionf aboutX(std::sin(half.x), 0, 0, std::cos(half.x));
    const Quaternionf aboutY(0, std::sin(half.y), 0, std::cos(half.y));
    const Quaternionf aboutZ(0, 0, std::sin(half.z), std::cos(half.z));
    // MatrixToEuler takes angles apart in this order, so the two must change together.
    return aboutY * aboutX * aboutZ;
}

Quaternionf Detail::RememberEulerTurn(const Vector3f& degrees)
{
    gLastEulerTurn = {std::bit_cast<std::array<uint32_t, 3>>(degrees), EulerToQuaternion(degrees * kRadiansPerDegree)};
    return gLastEulerTurn.rotation;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Vector3f euler;
    // The result can be ignored, because gimbal lock still yields usable angles, with z at 0.
    MatrixToEuler(QuaternionToMatrix3x3(q), euler);
    return euler;
}

Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle)
{
    const float length = Magnitude(axis);
    // Written as a negation so that a NaN length gives the identity too.
    if (!(length > kAxisAngleEpsilon))
        return Quaternionf::kIdentity;
    const Vector3f v = axis * (std::sin(angle / 2) / length);
    return {v.x, v.y, v.z, std::cos(angle / 2)};
}

AxisAngle QuaternionToAxisAngle(const Quaternionf& q)
{
    // Rounding can push w just past 1, where acos gives NaN.
    const float w = Clamp(q.w, -1.0f, 1.0f);
    const float angle = 2 * std::acos(w);
    // At w = 1 or -1 the vector part has no direction to divide out, so the x axis stands in. The
    // angle is 2 pi for -1, which the first test misses.
    if (angle < kAxisAngleEpsilon || w == -1)
        return {Vector3f::kXAxis, angle};
    return {Vector3f(q.x, q.y, q.z) / std::sqrt(1 - w * w), angle};
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0) {
        // For a rotation the trace is 4w² - 1, so the root is 2w. A quarter turn about z has trace
        // 1, which makes both w and z about 0.707.
        const float root = std::sqrt(trace + 1);
        const float f = 0.5f / root;
        return Normalize(
            Quaternionf((m(2, 1) - m(1, 2)) * f, (m(0, 2) - m(2, 0)) * f, (m(1, 0) - m(0, 1)) * f, root / 2));
    }

    // Near a half turn w vanishes, so the largest of the other components is solved for first.
    int i = m(1, 1) > m(0, 0) ? 1 : 0;
    if (m(2, 2) > m(i, i))
        i = 2;
    // Taking j and k in cyclic order after i keeps the sign of w right for each choice of i.
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    // Twice the size of component i. A half turn about x has the diagonal 1, -1, -1, so the root
    // is 2 and x is 1.
    const float root = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1);
    const float f = 0.5f / root;

    Quaternionf q;
    q[i] = root / 2;
    q[j] = (m(j, i) + m(i, j)) * f;
    q[k] = (m(k, i) + m(i, k)) * f;
    q.w = (m(k, j) - m(j, k)) * f;
    return Normalize(q);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    if (Magnitude(from) < kEpsilon || Magnitude(to) < kEpsilon)
        return Quaternionf::kIdentity;
    return MatrixToQuaternion(Matrix3x3f().SetFromToRotation(Normalize(from), Normalize(to)));
}

std::optional<Quaternionf> LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up)
{
    if (const std::optional<Matrix3x3f> rotation = LookRotationToMatrix(forward, up))
        return MatrixToQuaternion(*rotation);
    return std::nullopt;
}

std::optional<Quaternionf> LookRotationSafe(const Vector3f& forward, const Vector3f& up)
{
    if (const std::optional<Quaternionf> rotation = LookRotationToQuaternion(forward, up))
        return rotation;
    // Reached with a usable `forward` when it is parallel to `up`: any roll will do, so z takes
    // the shortest turn to it.
    if (Magnitude(forward) > kEpsilon)
        return FromToQuaternion(Vector3f::kZAxis, forward);
    return std::nullopt;
}

} // namespace Vorna

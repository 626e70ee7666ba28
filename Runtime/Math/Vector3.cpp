/*
 * Builds perpendicular axes, and steps or interpolates between vectors, with branches for input
 * that has no usable direction. Slerp and RotateTowards treat direction and length apart: they
 * turn a unit vector with Rotate, then scale it. Where the inputs are tiny or nearly parallel,
 * they fall back on a straight-line Lerp or MoveTowards.
 */
#include "Runtime/Math/Vector3.h"

#include "Runtime/Math/Matrix3x3.h"

namespace Vorna {
namespace {

/// Directions whose cosine lies beyond this, or beyond its negative, span no plane to turn in.
constexpr float kParallelCosine = 0.99999f;

Vector3f Rotate(const Vector3f& v, const Vector3f& axis, float radians)
{
    return Matrix3x3f().SetAxisAngle(axis, radians).MultiplyVector3(v);
}

Vector3f NormalizeOr(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    return length > kEpsilon ? v / length : fallback;
}

} // namespace

Vector3f OrthoNormalVector(const Vector3f& v)
{
    constexpr float kSqrtHalf = 0.70710677f;
    // For a unit v, drops whichever of x and z leaves at least half the squared length, so the
    // division below is never by nearly 0.
    const Vector3f perpendicular = Abs(v.z) > kSqrtHalf ? Vector3f(0, -v.z, v.y) : Vector3f(-v.y, v.x, 0);
    return perpendicular * (1 / Magnitude(perpendicular));
}

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    a = NormalizeOr(a, Vector3f::kXAxis);
    const Vector3f rest = b - a * Dot(a, b);
    const float length = Magnitude(rest);
    b = length < kEpsilon ? OrthoNormalVector(a) : rest / length;
}

void OrthoNormalize(Vector3f& a, Vector3f& b, Vector3f& c)
{
    a = NormalizeOr(a, Vector3f::kXAxis);
    b = NormalizeOr(b - a * Dot(a, b), OrthoNormalVector(a));
    // a and b are perpendicular by now, so both parts can be taken off c at once. The fallback,
    // their cross product, is then of unit length too.
    c = NormalizeOr(c - a * Dot(a, c) - b * Dot(b, c), Cross(a, b));
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDelta)
{
    const Vector3f delta = target - current;
    if (Square(maxDelta) >= SqrMagnitude(delta))
        return target;
    const float distance = Magnitude(delta);
    return distance > kEpsilon ? current + delta / distance * maxDelta : current;
}

Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < kEpsilon || lengthB < kEpsilon)
        return Lerp(a, b, t);

    const float cosine = Dot(a, b) / (lengthA * lengthB);
    // Within about 0.26 degrees the cross product is too short to give a reliable axis.
    if (cosine > kParallelCosine)
        return Lerp(a, b, t);

    const Vector3f from = a / lengthA;
    const bool opposite = cosine < -kParallelCosine;
    // Opposite directions have no single plane between them, so some perpendicular axis serves for
    // the half turn.
    const Vector3f axis = opposite ? OrthoNormalVector(from) : Normalize(Cross(a, b));
    const float angle = opposite ? kPi : std::acos(cosine);
    // Halfway from (2, 0, 0) to (0, 4, 0) this turns by 45 degrees and gives length 3.
    return Rotate(from, axis, angle * t) * Lerp(lengthA, lengthB, t);
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    // The negated form sends NaN lengths this way too.
    if (!(currentLength > kEpsilon && targetLength > kEpsilon))
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f from = current / currentLength;
    const Vector3f to = target / targetLength;
    const float cosine = Dot(from, to);
    if (cosine > kParallelCosine)
        return MoveTowards(current, target, maxMagnitudeDelta);

    const bool opposite = cosine < -kParallelCosine;
    const Vector3f axis = opposite ? OrthoNormalVector(from) : Normalize(Cross(from, to));
    const float angle = opposite ? kPi : std::acos(cosine);
    // Each limit applies by itself, so the turn may finish while the length is still changing.
    return Rotate(from, axis, Min(angle, maxRadiansDelta)) *
           MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
}

} // namespace Vorna

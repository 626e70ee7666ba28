/*
 * Builds rotations from an axis and an angle, from two directions or from a forward and an up
 * vector, and takes a rotation apart into Euler angles. It also inverts a matrix by way of a 4x4
 * one. Directions that are too short or too nearly in line are caught before anything is divided
 * by their length.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

namespace Vorna {
namespace {

constexpr float kBasisTolerance = 1e-6f;

/// c I + t v v' + the cross-product matrix of `skew`: the shape of every rotation about the direction of `v`.
Matrix3x3f RotationAbout(const Vector3f& v, float c, float t, const Vector3f& skew)
{
    const float xy = t * v.x * v.y, xz = t * v.x * v.z, yz = t * v.y * v.z;
    return Matrix3x3f().SetBasisTransposed({c + t * v.x * v.x, xy - skew.z, xz + skew.y},
                                           {xy + skew.z, c + t * v.y * v.y, yz - skew.x},
                                           {xz - skew.y, yz + skew.x, c + t * v.z * v.z});
}

/// A half turn that takes the unit vector to its opposite.
Matrix3x3f Reversal(const Vector3f& from)
{
    // Perpendicular to `from`, but close to zero when that lies along x; the other choice is then
    // at its longest.
    Vector3f side(0, from.z, -from.y);
    if (SqrMagnitude(side) < kBasisTolerance)
        side = {-from.z, 0, from.x};
    side = Normalize(side);
    const Vector3f axis = Cross(side, from);
    const auto column = [&](int i) { return axis * axis[i] - side * side[i] - from * from[i]; };
    return Matrix3x3f().SetBasis(column(0), column(1), column(2));
}

/// An angle that is negative by rounding alone stays near zero and does not jump to a full turn.
float MakePositive(float angle)
{
    constexpr float kLowest = -0.0001f;
    constexpr float kHighest = 6.2830853f;
    // One correction is enough, as asin and atan2 stay within half a turn of zero: -1.5708 becomes
    // 4.7124.
    return angle < kLowest ? angle + kTwoPi : angle > kHighest ? angle - kTwoPi : angle;
}

} // namespace

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& unitAxis, float radians)
{
    const float cosine = std::cos(radians);
    return *this = RotationAbout(unitAxis, cosine, 1 - cosine, unitAxis * std::sin(radians));
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    constexpr float kParallelCosine = 0.999999f;
    const float cosine = Dot(from, to);
    if (cosine > kParallelCosine)
        return SetIdentity();
    if (cosine < -kParallelCosine)
        return *this = Reversal(from);
    const Vector3f axis = Cross(from, to);
    // Both inputs must be unit vectors. The cross product then has the sine as its length, so it
    // serves as `skew` unchanged and t is divided by the squared sine. From x to y the axis is z,
    // the cosine 0 and t 1: a quarter turn.
    return *this = RotationAbout(axis, cosine, (1 - cosine) / SqrMagnitude(axis), axis);
}

Matrix3x3f Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    return Matrix3x3f().SetBasis(m.GetAxisX(), m.GetAxisY(), m.GetAxisZ());
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m;
    // Works on a copy, so a failure leaves this matrix as it was.
    if (!InvertMatrix4x4(m.SetFromMatrix3x3(*this), m))
        return false;
    *this = FromMatrix4x4(m);
    return true;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool inverted = Invert();
    Transpose();
    return inverted;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    constexpr float kGimbalLockSine = 0.999f;
    // Element (1, 2) is minus the sine of the x angle. Close to a quarter turn, y and z turn about
    // nearly the same axis, so z is set to 0 and y takes the whole turn.
    const bool isUnique = Abs(m(1, 2)) < kGimbalLockSine;
    if (isUnique)
        euler = {std::asin(-m(1, 2)), std::atan2(m(0, 2), m(2, 2)), std::atan2(m(1, 0), m(1, 1))};
    else if (m(1, 2) > 0)
        euler = {-kHalfPi, std::atan2(-m(0, 1), m(0, 0)), 0};
    else
        euler = {kHalfPi, std::atan2(m(0, 1), m(0, 0)), 0};
    euler = {MakePositive(euler.x), MakePositive(euler.y), MakePositive(euler.z)};
    return isUnique;
}

std::optional<Matrix3x3f> LookRotationToMatrix(const Vector3f& forward, const Vector3f& up)
{
    if (Magnitude(forward) < kEpsilon)
        return std::nullopt;
    const Vector3f z = Normalize(forward);
    // `up` need not be perpendicular to `forward`, only not parallel. Forward (0, 0, 5) and up (0,
    // 1, 0) give (1, 0, 0) here and the identity in the end.
    const Vector3f right = Cross(up, z);
    if (Magnitude(right) < kEpsilon)
        return std::nullopt;
    const Vector3f x = Normalize(right);
    const Vector3f y = Cross(z, x);
    if (!CompareApproximately(SqrMagnitude(y), 1, kBasisTolerance))
        return std::nullopt;
    return Matrix3x3f().SetBasis(x, y, z);
}

} // namespace Vorna

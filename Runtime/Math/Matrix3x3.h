#pragma once

#include "Runtime/Math/Quaternion.h"

namespace Vorna {

struct Matrix4x4f;

/// Column-major, multiplying column vectors on its right; the identity by default.
/// The setters replace the whole matrix and return it, so `Matrix3x3f().SetScale(s)` makes a value.
struct Matrix3x3f {
    float elements[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    constexpr float& operator()(int row, int column) { return elements[row + 3 * column]; }
    constexpr float operator()(int row, int column) const { return elements[row + 3 * column]; }
    constexpr Vector3f GetColumn(int c) const { return {elements[3 * c], elements[3 * c + 1], elements[3 * c + 2]}; }
    constexpr Vector3f GetRow(int r) const { return {elements[r], elements[r + 3], elements[r + 6]}; }

    constexpr Matrix3x3f& SetIdentity() { return *this = {}; }
    constexpr Matrix3x3f& SetScale(const Vector3f& s) { return SetBasis({s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}); }

    /// The vectors become the columns.
    constexpr Matrix3x3f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
    {
        return *this = {{x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z}};
    }

    /// The vectors become the rows.
    constexpr Matrix3x3f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
    {
        return SetBasis(x, y, z).Transpose();
    }

    Matrix3x3f& SetAxisAngle(const Vector3f& unitAxis, float radians);
    /// The shortest turn between two unit vectors.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    /// The upper left of `m`.
    static Matrix3x3f FromMatrix4x4(const Matrix4x4f& m);

    constexpr Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return GetColumn(0) * v.x + GetColumn(1) * v.y + GetColumn(2) * v.z;
    }

    constexpr Matrix3x3f& Transpose() { return SetBasis(GetRow(0), GetRow(1), GetRow(2)); }

    /// False, and no change, when the matrix is singular.
    bool Invert();
    /// Becomes the matrix that transforms normals. A singular matrix is only transposed, and gives false.
    bool InvertTranspose();

    constexpr bool operator==(const Matrix3x3f&) const = default;
};

constexpr Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    return Matrix3x3f().SetBasis(a.MultiplyVector3(b.GetColumn(0)), a.MultiplyVector3(b.GetColumn(1)),
                                 a.MultiplyVector3(b.GetColumn(2)));
}

constexpr Matrix3x3f& operator*=(Matrix3x3f& a, const Matrix3x3f& b)
{
    return a = a * b;
}

inline Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    const RotatedAxes axes = GetRotatedAxes(q);
    return Matrix3x3f().SetBasis(axes.x, axes.y, axes.z);
}

/// Radians within 0..2 pi, in the order of EulerToQuaternion. False in gimbal lock, where y takes z's share and z is 0.
bool MatrixToEuler(const Matrix3x3f& rotation, Vector3f& euler);

/// Turns z to `forward` and y towards `up`. Nothing when `forward` is tiny or parallel to `up`.
std::optional<Matrix3x3f> LookRotationToMatrix(const Vector3f& forward, const Vector3f& up);

} // namespace Vorna

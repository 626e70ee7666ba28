/*
 * Computes turns and matrix products with single floats, as a reference for results that must
 * match to the last bit. Float addition is not associative, so regrouping or reordering a sum,
 * though equal on paper, can change the result. Quaternions are expected to have unit length, as
 * nothing here normalizes them.
 */
#pragma once

#include "Runtime/Math/Matrix4x4.h"

// The rotation and matrix arithmetic written out one float at a time, in the order of its sums. The engine's own
// forms work on several floats at once and must give these bits.

namespace Vorna::Scalar {

inline RotatedAxes GetRotatedAxes(const Quaternionf& q)
{
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // A quarter turn about z has z = w = s with s * s = 0.5, so zz and wz are 1. The x axis
    // becomes (0, 1, 0) and the y axis (-1, 0, 0).
    return {{1 - (yy + zz), xy + wz, xz - wy}, {xy - wz, 1 - (xx + zz), yz + wx}, {xz + wy, yz - wx, 1 - (xx + yy)}};
}

inline Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    // The qualified name switches off argument-dependent lookup, so an engine function of the same
    // name cannot be picked or clash.
    const RotatedAxes axes = Scalar::GetRotatedAxes(q);
    return axes.x * v.x + axes.y * v.y + axes.z * v.z;
}

inline Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b)
{
    // The product turns by `b` first and then by `a`.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline Matrix4x4f MakeTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const RotatedAxes axes = Scalar::GetRotatedAxes(rotation);
    return Matrix4x4f().SetTranslateAndBasis(position, axes.x * scale.x, axes.y * scale.y, axes.z * scale.z);
}

inline Matrix4x4f MakeTR(const Vector3f& position, const Quaternionf& rotation)
{
    const RotatedAxes axes = Scalar::GetRotatedAxes(rotation);
    return Matrix4x4f().SetTranslateAndBasis(position, axes.x, axes.y, axes.z);
}

inline Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f product;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            product(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column) +
                                   a(row, 3) * b(3, column);
    return product;
}

/// The transposed turn, and the turned negative of the position.
inline Matrix4x4f InvertRigid(const Matrix4x4f& m)
{
    // Holds only for a turn and a move: a scale of 2 would come back as 2, not as 0.5.
    Matrix4x4f inverse;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            inverse(row, column) = row < 3 ? m(column, row) : 0.0f;
        // Needs the first three cells of the row to be filled already. In row 3 they are 0, which
        // leaves the 1. In the others, adding 0.0f still matters: for a position of zero the
        // products can sum to -0, and this makes it +0.
        inverse(row, 3) = inverse(row, 0) * -m(0, 3) + inverse(row, 1) * -m(1, 3) + inverse(row, 2) * -m(2, 3) +
                          (row == 3 ? 1.0f : 0.0f);
    }
    return inverse;
}

} // namespace Vorna::Scalar

/*
 * Builds projections, multiplies and transforms, and inverts in two ways. The general inverse
 * copies the matrix into an AugmentedMatrix, whose steps depend on their order: eliminate
 * downwards, go on only if that succeeds, substitute upwards, then read the right half. The affine
 * inverse does without elimination and divides cross products of the axes by the determinant.
 */
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>

namespace Vorna {
namespace {

/// A matrix beside the identity: the row operations that turn the left half into the identity leave the inverse.
class AugmentedMatrix {
public:
    explicit AugmentedMatrix(const Matrix4x4f& m)
    {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                m_Rows[row][column] = m(row, column);
            m_Rows[row][4 + row] = 1;
        }
    }

    /// Makes the left half upper triangular. False when it is singular.
    bool EliminateDownwards()
    {
        for (int pivot = 0; pivot < 4; ++pivot) {
            // Bubbles the entry of largest magnitude up to the pivot, which keeps the factors
            // below within -1..1 and so limits rounding errors. A column of 1, -3, 2, 0 becomes
            // -3, 1, 2, 0. If the pivot is still zero after this, so is the rest of the column
            // below it.
            RaiseLargest(pivot);
            if (m_Rows[pivot][pivot] == 0)
                return false;
            for (int row = pivot + 1; row < 4; ++row)
                Subtract(row, pivot, m_Rows[row][pivot] / m_Rows[pivot][pivot]);
        }
        return true;
    }

    // Needs the nonzero pivots that a successful EliminateDownwards leaves. Going from the last
    // row up, each pivot row is already free of the rows below it, so scaling finishes it. The
    // left half is not reduced to the identity in memory, as GetRightHalf does not look at it.
    void SubstituteUpwards()
    {
        for (int pivot = 3; pivot >= 0; --pivot) {
            const float scale = 1 / m_Rows[pivot][pivot];
            for (int column = 4; column < 8; ++column)
                m_Rows[pivot][column] *= scale;
            for (int row = 0; row < pivot; ++row)
                Subtract(row, pivot, m_Rows[row][pivot]);
        }
    }

    void GetRightHalf(Matrix4x4f& out) const
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                out(row, column) = m_Rows[row][4 + column];
    }

private:
    void RaiseLargest(int pivot)
    {
        for (int row = 3; row > pivot; --row)
            if (Abs(m_Rows[row - 1][pivot]) < Abs(m_Rows[row][pivot]))
                std::swap(m_Rows[row - 1], m_Rows[row]);
    }

    /// The columns up to the pivot's are never read again, so they are not updated.
    void Subtract(int row, int pivot, float factor)
    {
        for (int column = pivot + 1; column < 8; ++column)
            if (m_Rows[pivot][column] != 0)
                m_Rows[row][column] -= factor * m_Rows[pivot][column];
    }

    float m_Rows[4][8] = {};
};

/// Sums the terms of each sign apart, so that they cancel only once.
float Determinant3x3(const Matrix4x4f& m)
{
    const float terms[] = {m(0, 0) * m(1, 1) * m(2, 2),  m(1, 0) * m(2, 1) * m(0, 2),  m(2, 0) * m(0, 1) * m(1, 2),
                           -m(2, 0) * m(1, 1) * m(0, 2), -m(1, 0) * m(0, 1) * m(2, 2), -m(0, 0) * m(2, 1) * m(1, 2)};
    float positive = 0, negative = 0;
    for (const float term : terms)
        (term >= 0 ? positive : negative) += term;
    return positive + negative;
}

} // namespace

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    const Vector3f size(right - left, top - bottom, zFar - zNear);
    // With left 0 and right 10 the scale is 0.2 and the offset -1, so x = 0 lands on -1 and x = 10
    // on 1. Equal bounds divide by zero.
    const Vector3f offset(-(right + left) / size.x, -(top + bottom) / size.y, -(zFar + zNear) / size.z);
    return SetTranslateAndBasis(offset, {2 / size.x, 0, 0}, {0, 2 / size.y, 0}, {0, 0, -2 / size.z});
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    const float halfAngle = DegreesToRadians(fovYDegrees * 0.5f);
    // Has to come before the division by the aspect, since it replaces the whole matrix. At 90
    // degrees the cotangent is 1, and an aspect of 2 then halves the x scale alone.
    SetPerspectiveCotan(std::cos(halfAngle) / std::sin(halfAngle), zNear, zFar);
    (*this)(0, 0) /= aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    // The -1 in the bottom row makes w equal to -z. With planes at 1 and 3, z = -1 gives depth -1
    // over w = 1, and z = -3 gives 3 over 3, which is 1.
    const float depth = zNear - zFar;
    return SetColumns({cotangent, 0, 0, 0}, {0, cotangent, 0, 0}, {0, 0, (zNear + zFar) / depth, -1},
                      {0, 0, 2 * zNear * zFar / depth, 0});
}

std::optional<Vector3f> Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p) const
{
    constexpr float kSmallestW = 1e-7f;
    const Vector4f projected = MultiplyVector4({p, 1});
    if (Abs(projected.w) > kSmallestW)
        return projected.GetXYZ() / projected.w;
    return std::nullopt;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    return std::ranges::equal(elements, kIdentity.elements,
                              [epsilon](float a, float b) { return CompareApproximately(a, b, epsilon); });
}

Matrix4x4f MultiplyMatrix4x4(const Matrix4x4f& a, const Matrix4x4f& b)
{
    const Lanes columns[] = {LoadLanes(a.elements), LoadLanes(a.elements + 4), LoadLanes(a.elements + 8),
                             LoadLanes(a.elements + 12)};
    Matrix4x4f product;
    for (int first = 0; first < 16; first += 4) {
        // Each column of the product is the columns of `a`, weighted by the four floats of the
        // same column of `b`.
        const Lanes weights = LoadLanes(b.elements + first);
        StoreLanes(product.elements + first, columns[0] * Broadcast<0>(weights) + columns[1] * Broadcast<1>(weights) +
                                                 columns[2] * Broadcast<2>(weights) +
                                                 columns[3] * Broadcast<3>(weights));
    }
    return product;
}

void TransformPointsAffine(const Matrix4x4f& m, std::span<const Vector3f> in, std::span<Vector3f> out)
{
    const Matrix4x4f local = m; // a copy stays in registers, since the stores cannot alias it
#pragma clang loop unroll_count(4)
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = local.MultiplyPoint3(in[i]);
}

bool InvertMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out)
{
    // The system works on its own copy and `out` is written only at the end, which is why `out`
    // may be `in` and survives a failure.
    AugmentedMatrix system(in);
    if (!system.EliminateDownwards())
        return false;
    system.SubstituteUpwards();
    system.GetRightHalf(out);
    return true;
}

bool InvertAffineMatrix(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Compared with the square, to ignore the sign. It also turns away small scales: a uniform
    // 1e-4 gives 1e-24 and passes, 1e-5 gives 1e-30 and fails.
    constexpr float kSmallestSquaredDeterminant = 1e-25f;
    const float determinant = Determinant3x3(in);
    if (Square(determinant) < kSmallestSquaredDeterminant) {
        out.SetColumns({}, {}, {}, {});
        return false;
    }

    const Vector3f x = in.GetAxisX(), y = in.GetAxisY(), z = in.GetAxisZ(), position = in.GetPosition();
    // Cross(y, z) is perpendicular to y and z, and its dot product with x is the determinant, so
    // these rows undo the axes. Translate multiplies from the right, so the position is taken off
    // first: for scale 2 and position 4, x = 6 becomes 1.
    out.SetBasisTransposed(Cross(y, z) / determinant, Cross(z, x) / determinant, Cross(x, y) / determinant);
    out.Translate(-position);
    return true;
}

} // namespace Vorna

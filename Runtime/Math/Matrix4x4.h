#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector4.h"

#include <span>

namespace Vorna {

/// Column-major, multiplying column vectors on its right, with the translation in column 3; the identity by default.
/// The setters replace the whole matrix and return it, so `Matrix4x4f().SetTR(position, rotation)` makes a value.
struct Matrix4x4f {
    float elements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr float& operator()(int row, int column) { return elements[row + 4 * column]; }
    constexpr float operator()(int row, int column) const { return elements[row + 4 * column]; }
    constexpr const float* GetPtr() const { return elements; }

    constexpr Vector4f GetRow(int r) const { return {elements[r], elements[r + 4], elements[r + 8], elements[r + 12]}; }
    constexpr Vector4f GetColumn(int c) const
    {
        return {elements[4 * c], elements[4 * c + 1], elements[4 * c + 2], elements[4 * c + 3]};
    }

    constexpr Vector3f GetAxisX() const { return {elements[0], elements[1], elements[2]}; }
    constexpr Vector3f GetAxisY() const { return {elements[4], elements[5], elements[6]}; }
    constexpr Vector3f GetAxisZ() const { return {elements[8], elements[9], elements[10]}; }
    constexpr Vector3f GetPosition() const { return {elements[12], elements[13], elements[14]}; }

    constexpr Matrix4x4f& SetColumns(const Vector4f& a, const Vector4f& b, const Vector4f& c, const Vector4f& d)
    {
        return *this = {{a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w, d.x, d.y, d.z, d.w}};
    }

    constexpr Matrix4x4f& SetTranslateAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                               const Vector3f& z)
    {
        return SetColumns({x, 0}, {y, 0}, {z, 0}, {position, 1});
    }

    /// The vectors become the rows.
    constexpr Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
    {
        return SetTranslateAndBasis({}, x, y, z).Transpose();
    }

    constexpr Matrix4x4f& SetIdentity() { return *this = {}; }
    constexpr Matrix4x4f& SetScale(const Vector3f& s)
    {
        return SetTranslateAndBasis({}, {s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z});
    }
    constexpr Matrix4x4f& SetTranslate(const Vector3f& position)
    {
        return SetTranslateAndBasis(position, Vector3f::kXAxis, Vector3f::kYAxis, Vector3f::kZAxis);
    }
    constexpr Matrix4x4f& SetFromMatrix3x3(const Matrix3x3f& m)
    {
        return SetTranslateAndBasis({}, m.GetColumn(0), m.GetColumn(1), m.GetColumn(2));
    }

    /// Each column in lanes.
    Matrix4x4f& SetColumns(Lanes a, Lanes b, Lanes c, Lanes d)
    {
        StoreLanes(elements, a);
        StoreLanes(elements + 4, b);
        StoreLanes(elements + 8, c);
        StoreLanes(elements + 12, d);
        return *this;
    }

    Matrix4x4f& SetTR(const Vector3f& position, const RotatedAxisLanes& axes)
    {
        return SetColumns(ClearLastLane(axes.x), ClearLastLane(axes.y), ClearLastLane(axes.z), LoadLanes(position, 1));
    }

    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation)
    {
        return SetTR(position, GetRotatedAxisLanes(LoadLanes(rotation)));
    }

    Matrix4x4f& SetTRS(const Vector3f& position, const RotatedAxisLanes& axes, const Vector3f& scale)
    {
        return SetColumns(ClearLastLane(axes.x * scale.x), ClearLastLane(axes.y * scale.y),
                          ClearLastLane(axes.z * scale.z), LoadLanes(position, 1));
    }

    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        return SetTRS(position, GetRotatedAxisLanes(LoadLanes(rotation)), scale);
    }

    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
    {
        return SetTR({}, Conjugate(rotation)).Translate(-position);
    }

    /// Projections look down negative z and map depth to -1..1.
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);

    /// Multiplies a scale or a translation in from the right, so that it applies first.
    constexpr Matrix4x4f& Scale(const Vector3f& s)
    {
        return SetColumns(GetColumn(0) * s.x, GetColumn(1) * s.y, GetColumn(2) * s.z, GetColumn(3));
    }
    constexpr Matrix4x4f& Translate(const Vector3f& offset)
    {
        return SetColumns(GetColumn(0), GetColumn(1), GetColumn(2), MultiplyVector4({offset, 1}));
    }

    constexpr Matrix4x4f& Transpose() { return SetColumns(GetRow(0), GetRow(1), GetRow(2), GetRow(3)); }

    /// Ignores the translation.
    constexpr Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return GetAxisX() * v.x + GetAxisY() * v.y + GetAxisZ() * v.z;
    }
    /// Ignores the bottom row.
    constexpr Vector3f MultiplyPoint3(const Vector3f& p) const { return MultiplyVector3(p) + GetPosition(); }
    constexpr Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return GetColumn(0) * v.x + GetColumn(1) * v.y + GetColumn(2) * v.z + GetColumn(3) * v.w;
    }
    /// With the projective divide. Nothing when w is next to zero.
    std::optional<Vector3f> PerspectiveMultiplyPoint3(const Vector3f& p) const;

    bool IsIdentity(float epsilon = kEpsilon) const;
    constexpr bool operator==(const Matrix4x4f&) const = default;

    static const Matrix4x4f kIdentity;
};

inline constexpr Matrix4x4f Matrix4x4f::kIdentity{};

Matrix4x4f MultiplyMatrix4x4(const Matrix4x4f& a, const Matrix4x4f& b);
inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return MultiplyMatrix4x4(a, b);
}
inline Matrix4x4f& operator*=(Matrix4x4f& a, const Matrix4x4f& b)
{
    return a = a * b;
}

inline Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q)
{
    return Matrix4x4f().SetTR({}, q);
}

/// MultiplyPoint3 of every point. `out` is at least as long as `in`, and may be `in` itself.
void TransformPointsAffine(const Matrix4x4f& m, std::span<const Vector3f> in, std::span<Vector3f> out);

/// False for a singular matrix, and then `out` is left as it was. `out` may be `in`.
bool InvertMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out);

/// MultiplyPoint3 in lanes: the first three are its result, bit for bit, and the last is of no use.
inline Lanes MultiplyPoint3(const Matrix4x4f& m, Lanes point)
{
    return LoadLanes(m.elements) * Broadcast<0>(point) + LoadLanes(m.elements + 4) * Broadcast<1>(point) +
           LoadLanes(m.elements + 8) * Broadcast<2>(point) + LoadLanes(m.elements + 12);
}

/// For a matrix that only turns and moves: the turn transposed, and the position turned back and negated. Each lane
/// does the sums of the one-float form in its order, so every float keeps its bits.
inline Matrix4x4f InvertRigidMatrix(const Matrix4x4f& m)
{
    const Lanes x = LoadLanes(m.elements), y = LoadLanes(m.elements + 4);
    const Lanes z = ClearLastLane(LoadLanes(m.elements + 8));
    const Lanes xyLow = __builtin_shufflevector(x, y, 0, 4, 1, 5), xyHigh = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const Lanes row0 = __builtin_shufflevector(xyLow, z, 0, 1, 4, 7);
    const Lanes row1 = __builtin_shufflevector(xyLow, z, 2, 3, 5, 7);
    const Lanes row2 = __builtin_shufflevector(xyHigh, z, 0, 1, 6, 7);
    const Lanes offset = -LoadLanes(m.elements + 12);
    const Lanes position =
        row0 * Broadcast<0>(offset) + row1 * Broadcast<1>(offset) + row2 * Broadcast<2>(offset) + Lanes{0, 0, 0, 1};
    Matrix4x4f inverse;
    return inverse.SetColumns(row0, row1, row2, position);
}

/// Cheaper, for a bottom row of (0, 0, 0, 1). False for a nearly singular matrix, and then `out` is all zeros.
bool InvertAffineMatrix(const Matrix4x4f& in, Matrix4x4f& out);

} // namespace Vorna

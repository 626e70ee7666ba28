#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/TransformType.h"

#include <array>

namespace Vorna {

struct MinMaxAABB;

/// An axis-aligned box as its centre and half sizes: the form that is quick to transform and to cull.
struct AABB {
    Vector3f m_Center;
    Vector3f m_Extent;

    static constexpr AABB FromMinMax(const MinMaxAABB& box);

    constexpr Vector3f GetMin() const { return m_Center - m_Extent; }
    constexpr Vector3f GetMax() const { return m_Center + m_Extent; }

    /// The faces count as inside.
    bool IsInside(const Vector3f& point) const;
    void Encapsulate(const Vector3f& point);

    /// x changes fastest, then y, then z.
    std::array<Vector3f, 8> GetVertices() const;

    constexpr bool operator==(const AABB&) const = default;
};

/// An axis-aligned box as two corners: the form that is quick to grow. Empty by default.
struct MinMaxAABB {
    Vector3f m_Min{kInfinity, kInfinity, kInfinity};
    Vector3f m_Max{-kInfinity, -kInfinity, -kInfinity};

    static constexpr MinMaxAABB FromAABB(const AABB& box) { return {box.GetMin(), box.GetMax()}; }

    /// Makes the box empty.
    constexpr void Init() { *this = {}; }
    /// False while the box is empty.
    constexpr bool IsValid() const { return m_Min != MinMaxAABB{}.m_Min && m_Max != MinMaxAABB{}.m_Max; }

    constexpr void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }

    /// Around the face of least z, from m_Min along x first; then likewise around the opposite face.
    std::array<Vector3f, 8> GetVertices() const;

    constexpr bool operator==(const MinMaxAABB&) const = default;
};

constexpr AABB AABB::FromMinMax(const MinMaxAABB& box)
{
    return {(box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f};
}

/// The box around both; either may be empty.
MinMaxAABB CombineMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);

/// The faces, pointing inwards: least and greatest y, then x, then z.
std::array<Plane, 6> GetMinMaxAABBPlanes(const MinMaxAABB& box);

/// The half sizes of the box around a transformed box.
inline Vector3f RotateExtents(const Vector3f& extent, const Matrix3x3f& m)
{
    return Abs(m.GetColumn(0) * extent.x) + Abs(m.GetColumn(1) * extent.y) + Abs(m.GetColumn(2) * extent.z);
}

inline Vector3f RotateExtents(const Vector3f& extent, const Matrix4x4f& m)
{
    return Abs(m.GetAxisX() * extent.x) + Abs(m.GetAxisY() * extent.y) + Abs(m.GetAxisZ() * extent.z);
}

/// Each gives the box around the transformed box.
AABB TransformAABB(const AABB& box, const Matrix4x4f& m, TransformType type);
AABB TransformAABBByRotation(const AABB& box, const Quaternionf& rotation, const Vector3f& position);
AABB InverseTransformAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position);

/// 0 inside the box.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);

struct ClosestPoint {
    Vector3f point;
    float sqrDistance = 0;
};

/// A point inside the box is its own closest point.
ClosestPoint ClosestPointOnAABB(const Vector3f& point, const AABB& box);

} // namespace Vorna

/*
 * Works on boxes in whichever form suits the task, converting between centre and corners. Growing
 * uses the corners with a minimum and maximum per component; rotation uses the half sizes with
 * absolute values, which avoids visiting eight corners. The distance functions both rest on one
 * clamped offset from the centre.
 */
#include "Runtime/Math/AABB.h"

namespace Vorna {
namespace {

/// The offset from the box's centre to the point of the box that is nearest to `point`.
Vector3f NearestOffset(const Vector3f& point, const AABB& box)
{
    return Max(Min(point - box.m_Center, box.m_Extent), -box.m_Extent);
}

} // namespace

bool AABB::IsInside(const Vector3f& point) const
{
    const Vector3f min = GetMin(), max = GetMax();
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

void AABB::Encapsulate(const Vector3f& point)
{
    MinMaxAABB box = MinMaxAABB::FromAABB(*this);
    box.Encapsulate(point);
    *this = FromMinMax(box);
}

std::array<Vector3f, 8> AABB::GetVertices() const
{
    const Vector3f min = GetMin(), max = GetMax();
    std::array<Vector3f, 8> corners;
    // The bits of i choose the sides: 5 is binary 101, so corner 5 is max.x, min.y, max.z.
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
    return corners;
}

std::array<Vector3f, 8> MinMaxAABB::GetVertices() const
{
    const Vector3f &a = m_Min, &b = m_Max;
    return {{{a.x, a.y, a.z},
             {b.x, a.y, a.z},
             {b.x, b.y, a.z},
             {a.x, b.y, a.z},
             {a.x, a.y, b.z},
             {b.x, a.y, b.z},
             {b.x, b.y, b.z},
             {a.x, b.y, b.z}}};
}

MinMaxAABB CombineMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB both = a.IsValid() ? a : MinMaxAABB();
    // An empty box has its minimum at plus infinity and its maximum at minus infinity;
    // encapsulating those corners would stretch the result over all space.
    if (b.IsValid()) {
        both.Encapsulate(b.m_Max);
        both.Encapsulate(b.m_Min);
    }
    return both;
}

std::array<Plane, 6> GetMinMaxAABBPlanes(const MinMaxAABB& box)
{
    // A point is on the inner side where its dot product with the normal, plus the distance, is at
    // least 0: with m_Min.y = 2, y = 5 gives 5 - 2 = 3.
    return {{{{0, 1, 0}, -box.m_Min.y},
             {{0, -1, 0}, box.m_Max.y},
             {{1, 0, 0}, -box.m_Min.x},
             {{-1, 0, 0}, box.m_Max.x},
             {{0, 0, 1}, -box.m_Min.z},
             {{0, 0, -1}, box.m_Max.z}}};
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m, TransformType type)
{
    if (!IsScaled(type)) {
        // RotateExtents over lanes.
        const Lanes x = LoadLanes(m.elements), y = LoadLanes(m.elements + 4), z = LoadLanes(m.elements + 8);
        const Lanes movedCenter = MultiplyPoint3(m, LoadLanes(box.m_Center));
        const Lanes extent = LoadLanes(box.m_Extent);
        // Absolute values keep the axes from cancelling out: a quarter turn about z takes half
        // sizes (2, 1, 1) to (1, 2, 1).
        const Lanes rotatedExtent =
            Abs(x * Broadcast<0>(extent)) + Abs(y * Broadcast<1>(extent)) + Abs(z * Broadcast<2>(extent));
        return {ToVector3(movedCenter), ToVector3(rotatedExtent)};
    }

    MinMaxAABB around;
    for (const Vector3f& corner : box.GetVertices())
        around.Encapsulate(m.MultiplyPoint3(corner));
    return AABB::FromMinMax(around);
}

AABB TransformAABBByRotation(const AABB& box, const Quaternionf& rotation, const Vector3f& position)
{
    const Matrix3x3f m = QuaternionToMatrix3x3(rotation);
    return {m.MultiplyVector3(box.m_Center) + position, RotateExtents(box.m_Extent, m)};
}

AABB InverseTransformAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& position)
{
    const Matrix3x3f m = QuaternionToMatrix3x3(Conjugate(rotation));
    // Undoes a rotation followed by a move, so the position comes off first. The conjugate is the
    // inverse only for a unit quaternion.
    return {m.MultiplyVector3(box.m_Center - position), RotateExtents(box.m_Extent, m)};
}

float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    // In x alone, a box from -1 to 1 and a point at 3 give 3 - 0 - 1 = 2, squared 4. Inside, the
    // offset equals the point less the centre, and the difference is exactly 0.
    return SqrMagnitude(point - box.m_Center - NearestOffset(point, box));
}

ClosestPoint ClosestPointOnAABB(const Vector3f& point, const AABB& box)
{
    const float sqrDistance = CalculateSqrDistance(point, box);
    // Taking the centre off and adding it back could round a point inside the box, so that point
    // is returned as it came.
    return {sqrDistance == 0 ? point : box.m_Center + NearestOffset(point, box), sqrDistance};
}

} // namespace Vorna

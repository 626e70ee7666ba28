#pragma once

#include "Runtime/Math/Vector3.h"

#include <span>

namespace Vorna {

/// Twice as long as the triangle's area is large.
constexpr Vector3f FaceNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Cross(b - a, c - a);
}

/// Averages the faces around each vertex by their areas. A vertex without any gets the zero vector.
void RecalculateNormalsFromTriangles(std::span<const Vector3f> vertices, std::span<const uint32_t> triangles,
                                     std::span<Vector3f> normals);

} // namespace Vorna

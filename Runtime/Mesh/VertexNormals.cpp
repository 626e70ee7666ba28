/*
 * Builds vertex normals for an indexed triangle list: face cross products are summed at their
 * corners, then scaled to unit length.
 */
#include "Runtime/Mesh/VertexNormals.h"

#include <algorithm>

namespace Vorna {

void RecalculateNormalsFromTriangles(std::span<const Vector3f> vertices, std::span<const uint32_t> triangles,
                                     std::span<Vector3f> normals)
{
    std::ranges::fill(normals, Vector3f::kZero);
    // The bound skips one or two indices left over at the end.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto corners = triangles.subspan(i, 3);
        const Vector3f normal = FaceNormal(vertices[corners[0]], vertices[corners[1]], vertices[corners[2]]);
        for (const uint32_t corner : corners)
            normals[corner] += normal;
    }
    std::ranges::transform(normals, normals.begin(), NormalizeOrZero);
}

} // namespace Vorna

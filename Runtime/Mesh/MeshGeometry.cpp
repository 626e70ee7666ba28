/*
 * Reads, writes and checks the index data of a mesh, which is kept as raw bytes of 16-bit or
 * 32-bit indices. The readers go through VisitIndices, which picks the width, so AppendTriangles
 * gives 32-bit triangle lists whatever the storage. FindFault tests the channel lengths, the
 * sub-mesh ranges and the index values, and reports the first failure.
 */
#include "Runtime/Mesh/MeshGeometry.h"

#include "Runtime/Mesh/TriangleStrip.h"

#include <algorithm>

namespace Vorna {
namespace {

bool DoChannelsMatchVertices(const MeshGeometry& mesh)
{
    const auto matches = [&](const auto& channel) { return channel.empty() || channel.size() == mesh.vertices.size(); };
    return matches(mesh.normals) && matches(mesh.tangents) && matches(mesh.uv) && matches(mesh.uv1) &&
           matches(mesh.colors) && matches(mesh.skin);
}

bool DoSubMeshesFitIndexBuffer(const MeshGeometry& mesh)
{
    // Where the previous sub-mesh stops. With 16-bit indices and 6 of them in the first sub-mesh,
    // the next may start at byte 12 or 14, but not at 10, which overlaps, or 13, which is
    // misaligned.
    size_t end = 0;
    for (const SubMesh& subMesh : mesh.subMeshes) {
        if (subMesh.firstByte < end || subMesh.firstByte % mesh.GetIndexSize() != 0)
            return false;
        end = mesh.GetEndByte(subMesh);
    }
    return end <= mesh.indexBuffer.size() && mesh.indexBuffer.size() % mesh.GetIndexSize() == 0;
}

bool HasIndicesForItsTriangles(const SubMesh& subMesh)
{
    // A strip of 5 indices has at most 3 triangles, fewer when some are degenerate. The max keeps
    // the unsigned subtraction from wrapping when there are 0 or 1 indices.
    if (subMesh.isTriStrip)
        return subMesh.triangleCount <= std::max(subMesh.indexCount, 2u) - 2;
    return subMesh.indexCount % 3 == 0 && subMesh.triangleCount <= subMesh.indexCount / 3;
}

} // namespace

// The range must lie within the buffer. A 16-bit buffer takes 32-bit input by narrowing, so the
// values must be below 65536.
template <class Index> void MeshGeometry::WriteIndices(size_t firstByte, std::span<const Index> indices)
{
    uint8_t* first = indexBuffer.data() + firstByte;
    if (GetIndexSize() == sizeof(uint16_t))
        std::ranges::copy(indices, reinterpret_cast<uint16_t*>(first));
    else
        std::ranges::copy(indices, reinterpret_cast<uint32_t*>(first));
}

// The template is defined in this file, so other files can link only the widths instantiated here.
template void MeshGeometry::WriteIndices(size_t, std::span<const uint16_t>);
template void MeshGeometry::WriteIndices(size_t, std::span<const uint32_t>);

void MeshGeometry::AppendTriangles(const SubMesh& subMesh, std::vector<uint32_t>& triangles) const
{
    VisitIndices(subMesh, [&](auto indices) {
        if (subMesh.isTriStrip)
            AppendStripAsTriangles(indices, triangles);
        else
            triangles.insert(triangles.end(), indices.begin(), indices.end());
    });
}

uint32_t MeshGeometry::CountTriangles(const SubMesh& subMesh) const
{
    if (!subMesh.isTriStrip)
        return subMesh.indexCount / 3;
    // The result depends on the index values, so they must be in the buffer before the call.
    return VisitIndices(subMesh, [](auto indices) { return CountTrianglesInStrip(indices); });
}

std::optional<std::string_view> MeshGeometry::FindFault() const
{
    if (!DoChannelsMatchVertices(*this))
        return "a channel is not as long as the vertices";
    if (!DoSubMeshesFitIndexBuffer(*this))
        return "the submeshes do not fit the index buffer";
    if (!std::ranges::all_of(subMeshes, HasIndicesForItsTriangles))
        return "a submesh lacks indices for its triangles";
    // This takes in the whole buffer, so an index in a gap between sub-meshes counts too.
    if (!VisitAllIndices([&](auto indices) { return AreIndicesBelow(indices, vertices.size()); }))
        return "an index names no vertex";
    return std::nullopt;
}

} // namespace Vorna

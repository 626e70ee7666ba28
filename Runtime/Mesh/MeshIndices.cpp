/*
 * Edits and reads a mesh's indices by sub-mesh. The setters that take indices end in
 * SetIndicesFrom, which refuses bad input before it changes anything, then resizes the sub-mesh's
 * run in the common buffer, writes it, recounts the triangles and marks the indices dirty. The
 * collision triangles are a separate flat copy, which UpdateCollisionData rebuilds from all
 * sub-meshes. The readers unroll strips into lists, except for GetTriangleStrip.
 */
#include "Runtime/Mesh/Mesh.h"

#include "Runtime/Mesh/Stripifier.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

IndexFlags GetTriangleFlags(Topology topology)
{
    return IndexFlags::UpdateCollisionData | (topology == Topology::Strip ? IndexFlags::Strip : IndexFlags::None);
}

// Null means that the indices are accepted. A strip may have any length. With OnlyMakeRoom only
// the number of indices matters, so their values are not looked at.
template <class Index>
const char* FindRefusal(const MeshGeometry& mesh, std::span<const Index> indices, IndexFlags flags)
{
    if (!HasAny(flags, IndexFlags::Strip) && indices.size() % 3 != 0)
        return "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.";
    if (!HasAny(flags, IndexFlags::OnlyMakeRoom) && !AreIndicesBelow(indices, mesh.vertices.size()))
        return "Failed setting triangles. Some indices are referencing out of bounds vertices.";
    return nullptr;
}

/// The later sub-meshes move along, and the gaps between them stay as wide as they are.
void ResizeSubMesh(MeshGeometry& mesh, uint32_t subMesh, uint32_t indexCount)
{
    SubMesh& resized = mesh.subMeshes[subMesh];
    // In bytes, and signed: going from 6 to 9 indices of 16 bits gives 6, and going back gives -6.
    const int64_t growth = (int64_t{indexCount} - resized.indexCount) * static_cast<int64_t>(mesh.GetIndexSize());
    const auto buffer = mesh.indexBuffer.begin();
    // Growing puts zeros behind the run, and shrinking cuts from its front. Which of the old
    // indices survive makes no difference to a caller that then overwrites the run.
    if (growth > 0)
        mesh.indexBuffer.insert(buffer + mesh.GetEndByte(resized), growth, 0);
    else
        mesh.indexBuffer.erase(buffer + resized.firstByte, buffer + resized.firstByte - growth);

    // Not earlier, because GetEndByte above has to see the old count.
    resized.indexCount = indexCount;
    for (SubMesh& later : std::span(mesh.subMeshes).subspan(subMesh + 1))
        later.firstByte += growth;
}

} // namespace

// New sub-meshes are empty and start at the end of the buffer, which keeps the runs in order;
// filling one later moves those behind it along. Cutting also drops the bytes past the last
// sub-mesh that remains. Growing does not touch the buffer, so it marks nothing dirty.
void Mesh::SetSubMeshCount(uint32_t count)
{
    std::vector<SubMesh>& subMeshes = m_Geometry.subMeshes;
    const bool isCut = count < subMeshes.size();
    subMeshes.resize(count, {.firstByte = static_cast<uint32_t>(m_Geometry.indexBuffer.size())});
    if (isCut) {
        m_Geometry.indexBuffer.resize(subMeshes.empty() ? 0 : m_Geometry.GetEndByte(subMeshes.back()));
        SetChannelsDirty(false, true);
    }
}

template <class Index> bool Mesh::SetIndicesFrom(std::span<const Index> indices, uint32_t subMesh, IndexFlags flags)
{
    // The sub-mesh number is tested first, since ResizeSubMesh uses it unchecked.
    const char* refusal = subMesh < m_Geometry.subMeshes.size()
                              ? FindRefusal(m_Geometry, indices, flags)
                              : "Failed setting triangles. Submesh index is out of bounds.";
    if (refusal) {
        LogError(refusal);
        return false;
    }

    ResizeSubMesh(m_Geometry, subMesh, static_cast<uint32_t>(indices.size()));
    SubMesh& changed = m_Geometry.subMeshes[subMesh];
    if (!HasAny(flags, IndexFlags::OnlyMakeRoom))
        m_Geometry.WriteIndices(changed.firstByte, indices);
    changed.isTriStrip = ToUnderlying(HasAny(flags, IndexFlags::Strip) ? Topology::Strip : Topology::List);
    // Needs the topology and, for a strip, the indices in the buffer, so it comes after both.
    changed.triangleCount = m_Geometry.CountTriangles(changed);

    // This goes through every sub-mesh, so a caller that sets several can leave the flag out and
    // update once at the end, as Optimize does.
    if (HasAny(flags, IndexFlags::UpdateCollisionData))
        UpdateCollisionData();
    SetChannelsDirty(false, true);
    return true;
}

bool Mesh::SetIndices(std::span<const uint16_t> indices, uint32_t subMesh, IndexFlags flags)
{
    return SetIndicesFrom(indices, subMesh, flags);
}

bool Mesh::SetIndices(std::span<const uint32_t> indices, uint32_t subMesh, IndexFlags flags)
{
    return SetIndicesFrom(indices, subMesh, flags);
}

bool Mesh::SetTriangles(std::span<const uint32_t> indices, uint32_t subMesh, Topology topology)
{
    return SetIndices(indices, subMesh, GetTriangleFlags(topology));
}

bool Mesh::SetTriangles16(std::span<const uint16_t> indices, uint32_t subMesh, Topology topology)
{
    return SetIndices(indices, subMesh, GetTriangleFlags(topology));
}

bool Mesh::ReplaceAllTriangles(std::span<const uint32_t> indices)
{
    // Checked up front, because SetTriangles would refuse only after the other sub-meshes had been
    // cut away.
    if (const char* refusal = FindRefusal(m_Geometry, indices, IndexFlags::None)) {
        LogError(refusal);
        return false;
    }
    // Also gives a mesh without sub-meshes one to fill.
    SetSubMeshCount(1);
    return SetTriangles(indices);
}

std::vector<uint32_t> Mesh::GetTriangles() const
{
    std::vector<uint32_t> triangles;
    for (const SubMesh& subMesh : m_Geometry.subMeshes)
        m_Geometry.AppendTriangles(subMesh, triangles);
    return triangles;
}

// Null comes with a logged error. The pointer leads into the sub-mesh vector, so it holds only
// until that vector is resized.
const SubMesh* Mesh::FindSubMeshToRead(uint32_t subMesh) const
{
    if (subMesh < m_Geometry.subMeshes.size())
        return &m_Geometry.subMeshes[subMesh];
    LogError("Failed getting triangles. Submesh index is out of bounds.");
    return nullptr;
}

std::vector<uint32_t> Mesh::GetTrianglesForSubMesh(uint32_t subMesh) const
{
    std::vector<uint32_t> triangles;
    if (const SubMesh* found = FindSubMeshToRead(subMesh))
        m_Geometry.AppendTriangles(*found, triangles);
    return triangles;
}

std::vector<uint32_t> Mesh::GetTriangleStrip(uint32_t subMesh) const
{
    const SubMesh* found = FindSubMeshToRead(subMesh);
    if (!found)
        return {};
    if (!found->isTriStrip) {
        LogError("Failed getting triangle strip, triangle indices are not stripified. use Optimize to stripify them.");
        return {};
    }
    return m_Geometry.VisitIndices(*found,
                                   [](auto strip) { return std::vector<uint32_t>(strip.begin(), strip.end()); });
}

// `number` counts through all sub-meshes in their order, with strips unrolled. Each call builds
// the whole list anew, which makes it costly in a loop.
std::optional<std::array<uint32_t, 3>> Mesh::ExtractTriangle(uint32_t number) const
{
    const std::vector<uint32_t> triangles = GetTriangles();
    if (number >= triangles.size() / 3)
        return std::nullopt;
    // In range after the test above: triangle 2 has its corners at 6, 7 and 8.
    const uint32_t* corners = &triangles[size_t{3} * number];
    return std::array{corners[0], corners[1], corners[2]};
}

void Mesh::Optimize()
{
    RecalculateBounds();
    bool anyStripified = false;
    for (uint32_t i = 0; i < m_Geometry.subMeshes.size(); ++i) {
        if (m_Geometry.subMeshes[i].isTriStrip)
            continue;
        // Without a result from Stripify the sub-mesh stays a list. The flags leave out
        // UpdateCollisionData, so the collision copy is rebuilt once after the loop. The |= still
        // calls SetIndices when an earlier sub-mesh has succeeded, which a short-circuiting ||
        // would not.
        if (const std::optional<std::vector<uint32_t>> strip = Stripify(GetTrianglesForSubMesh(i)))
            anyStripified |= SetIndices(*strip, i, IndexFlags::Strip);
    }
    if (anyStripified)
        UpdateCollisionData();
    SetChannelsDirty(false, true);
}

void Mesh::UpdateCollisionData()
{
    m_CollisionTriangles.clear();
    for (const SubMesh& subMesh : m_Geometry.subMeshes)
        m_Geometry.AppendTriangles(subMesh, m_CollisionTriangles);
    // The highest index plus one, so that this many vertices from the start are enough: {0, 2, 5}
    // gives 6. The max needs at least one element, hence the test for empty.
    m_CollisionVertexCount = m_CollisionTriangles.empty() ? 0 : std::ranges::max(m_CollisionTriangles) + 1;
    CollisionGeometryChanged();
}

} // namespace Vorna

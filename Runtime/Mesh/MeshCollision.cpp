/*
 * Turns a mesh's collision triangles into physics meshes in two steps: cooking writes a stream,
 * and creation makes a physics mesh from that stream. CreatePhysicsMesh does both at once for a
 * single collider, with its scale cooked in, while the mesh itself keeps one unscaled mesh of each
 * kind, cooked at the first request. After a load the steps are apart: BakeCollisionData leaves
 * pending streams, and CreatePendingCollisionMeshes later uses them up. Both routes cook through
 * CookMeshForPhysics.
 */
#include "Runtime/Mesh/MeshCollision.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <algorithm>
#include <vector>

namespace Vorna {

namespace {

// Bits of m_MeshUsageFlags, so both can be set: a value of 6 bakes a convex mesh and a triangle
// mesh.
constexpr int32_t kUsageConvex = 2;
constexpr int32_t kUsageTriangles = 4;

bool HasCollisionGeometry(const Mesh& mesh)
{
    return mesh.GetCollisionTriangles().size() >= 3 && mesh.GetCollisionVertexCount() > 0;
}

CollisionMesh CreateFromStream(PhysicsMemoryStream& stream, bool convex)
{
    CollisionMesh made;
    if (convex)
        made.convex = PhysicsConvexMesh::Create(stream);
    else
        made.triangles = PhysicsTriangleMesh::Create(stream);
    return made;
}

// Gives a stream even when cooking fails, so a caller has to look at `cooked` before it makes a
// mesh from the stream.
std::unique_ptr<PhysicsMemoryStream> CookUnscaled(const Mesh& mesh, bool convex, bool& cooked)
{
    auto stream = std::make_unique<PhysicsMemoryStream>(nullptr, 0);
    cooked = CookMeshForPhysics(mesh, convex, Matrix4x4f::kIdentity, TransformType::NoScale, *stream);
    return stream;
}

} // namespace

bool CookMeshForPhysics(const Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType type,
                        PhysicsMemoryStream& out)
{
    // Also makes the cast of the vertex count sound, since a count of zero or less stops here.
    if (!HasCollisionGeometry(mesh))
        return false;
    const std::span<const uint32_t> triangles = mesh.GetCollisionTriangles();
    const auto vertexCount = static_cast<size_t>(mesh.GetCollisionVertexCount());
    // Editing the vertices can leave the collision data reaching past them; such data cooks nothing until the
    // triangles are set again.
    if (vertexCount > mesh.GetVertices().size() ||
        std::ranges::any_of(triangles, [&](uint32_t index) { return index >= vertexCount; }))
        return false;

    std::span<const Vector3f> points = mesh.GetVertices().first(vertexCount);
    // Declared out here, like `doubled` below, because a span goes on viewing it until the kit has
    // cooked.
    std::vector<Vector3f> scaled;
    if (IsScaled(type)) {
        scaled.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i)
            scaled[i] = scale.MultiplyPoint3(points[i]);
        points = scaled;
    }
    // The kit wants more than one triangle; a lone one is handed over twice.
    std::vector<uint32_t> doubled;
    // Leaves out trailing indices that make no whole triangle: of 8 indices, 6 are cooked.
    std::span<const uint32_t> cooked = triangles.first(triangles.size() / 3 * 3);
    if (cooked.size() == 3) {
        doubled = {cooked[0], cooked[1], cooked[2], cooked[0], cooked[1], cooked[2]};
        cooked = doubled;
    }
    const PhysicsMeshSource source{points, cooked, HasAny(type, TransformType::NegativeScale)};
    return convex ? CookConvexMesh(source, out) : CookTriangleMesh(source, out);
}

CollisionMesh CreatePhysicsMesh(const Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType type)
{
    VORNA_PROFILE("Mesh.BakeCollisionData", Physics);
    PhysicsMemoryStream stream(nullptr, 0);
    if (!CookMeshForPhysics(mesh, convex, scale, type, stream))
        return {};
    return CreateFromStream(stream, convex);
}

// Cooks on the first call and hands out the same mesh afterwards. After a failure the member is
// still null, so the next call tries again. The member keeps the ownership; the caller gets a
// plain pointer.
PhysicsTriangleMesh* Mesh::GetSharedTriangleMesh()
{
    if (!m_TriangleCollisionMesh) {
        VORNA_PROFILE("Mesh.BakeCollisionData", Physics);
        bool cooked;
        const std::unique_ptr<PhysicsMemoryStream> stream = CookUnscaled(*this, false, cooked);
        if (cooked)
            m_TriangleCollisionMesh = PhysicsTriangleMesh::Create(*stream);
    }
    return m_TriangleCollisionMesh.get();
}

// Works like GetSharedTriangleMesh but with a member of its own, so a failure of one kind does not
// keep the other from being made.
PhysicsConvexMesh* Mesh::GetSharedConvexMesh()
{
    if (!m_ConvexCollisionMesh) {
        VORNA_PROFILE("Mesh.BakeCollisionData", Physics);
        bool cooked;
        const std::unique_ptr<PhysicsMemoryStream> stream = CookUnscaled(*this, true, cooked);
        if (cooked)
            m_ConvexCollisionMesh = PhysicsConvexMesh::Create(*stream);
    }
    return m_ConvexCollisionMesh.get();
}

void Mesh::BakeCollisionData()
{
    // A stream is kept whatever the cooking gave: a failed one turns into no mesh at activation.
    bool cooked;
    if (m_MeshUsageFlags & kUsageTriangles) {
        VORNA_PROFILE("Mesh.BakeCollisionData", Physics);
        m_PendingTriangleStream = CookUnscaled(*this, false, cooked);
        // Whatever a failed cooking has written is thrown away, because
        // CreatePendingCollisionMeshes takes a write position of zero as the sign for no mesh.
        if (!cooked)
            m_PendingTriangleStream = std::make_unique<PhysicsMemoryStream>(nullptr, 0);
    }
    if (m_MeshUsageFlags & kUsageConvex) {
        VORNA_PROFILE("Mesh.BakeCollisionData", Physics);
        m_PendingConvexStream = CookUnscaled(*this, true, cooked);
        if (!cooked)
            m_PendingConvexStream = std::make_unique<PhysicsMemoryStream>(nullptr, 0);
    }
}

// Goes only as far as the streams; the physics meshes are made in CreatePendingCollisionMeshes.
void Mesh::OnAfterThreadedLoad()
{
    BakeCollisionData();
}

// A null stream means that nothing was baked and leaves the current mesh alone, while an empty one
// replaces it with null. Moving the stream out clears the member, so a second call does nothing.
void Mesh::CreatePendingCollisionMeshes()
{
    if (const std::unique_ptr<PhysicsMemoryStream> stream = std::move(m_PendingTriangleStream))
        m_TriangleCollisionMesh = stream->GetWritePosition() != 0 ? PhysicsTriangleMesh::Create(*stream) : nullptr;
    if (const std::unique_ptr<PhysicsMemoryStream> stream = std::move(m_PendingConvexStream))
        m_ConvexCollisionMesh = stream->GetWritePosition() != 0 ? PhysicsConvexMesh::Create(*stream) : nullptr;
}

void Mesh::CollisionGeometryChanged()
{
    // With nothing made or pending there is nothing to outdate, as the next cooking reads the new
    // data anyway. The meshes are only marked here, neither freed nor cooked again.
    if (m_ConvexCollisionMesh || m_TriangleCollisionMesh || m_PendingConvexStream || m_PendingTriangleStream)
        m_CollisionMeshesStale = true;
}

} // namespace Vorna

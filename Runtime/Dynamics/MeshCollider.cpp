/*
 * Gives a collider a shape made from a mesh, either the mesh's shared collision mesh or a private
 * one. Create always starts from Cleanup, lets FindCollisionMesh choose and cook, enters the
 * collider among the mesh's users and leaves the shape itself to FinalizeCreate. Setters that
 * alter the shape go back through Create. The shape refers to the collision mesh without owning
 * it, so a private mesh must outlive the shape.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"

namespace Vorna {

// The order is the stored order, with the two flags aligned before the mesh reference. Which
// collision mesh is in use is not stored, as Create works it out again.
template <class Visitor> void MeshCollider::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

VORNA_REGISTER_CLASS(MeshCollider);

void MeshCollider::InitializeClass()
{
    // The handler only runs Cleanup: the shape goes, while the reference in `m_Mesh` stays as it
    // is.
    RegisterMessageCallback<&MeshCollider::MeshDestroyed>(MessageID::OnDidModifyMeshDelete);
}

MeshCollider::~MeshCollider()
{
    // Members are destroyed before the base destructor runs, so the shape has to go here, while
    // `m_PrivateMesh` still exists.
    Cleanup();
}

void MeshCollider::Reset()
{
    Super::Reset();
    // A mesh already assigned survives the reset; only an empty reference is filled from the mesh
    // filter beside it.
    if (!m_Mesh) {
        const MeshFilter* filter = GetGameObjectPtr() ? QueryComponent<MeshFilter>() : nullptr;
        if (filter && filter->GetSharedMesh()) {
            m_Mesh = filter->GetSharedMesh();
            if (IsActive())
                Create();
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // There is no test for the same mesh, so assigning it again rebuilds the shape and picks up
    // changes made to the mesh since.
    m_Mesh = mesh;
    SetDirty();
    if (IsActive())
        Create();
}

void MeshCollider::SetConvex(bool convex)
{
    if (convex == m_Convex)
        return;
    m_Convex = convex;
    SetDirty();
    // Without a live shape there is nothing to rebuild, and the next Create reads the stored flag.
    if (GetShape())
        Create();
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    if (smooth == m_SmoothSphereCollisions)
        return;
    m_SmoothSphereCollisions = smooth;
    SetDirty();
    if (GetShape())
        Create();
}

bool MeshCollider::FindCollisionMesh(Mesh& mesh, PhysicsShapeDescription& description)
{
    const Transform* transform = QueryComponent<Transform>();
    Matrix4x4f scale = Matrix4x4f::kIdentity;
    const TransformType type = transform ? transform->GetWorldScaleMatrix(scale) : TransformType::NoScale;
    description.kind = m_Convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
    // Shapes carry no scale: a scaled collider bakes it into a mesh of its own, and so does one whose mesh changed
    // after its shared collision meshes were made.
    if (IsScaled(type) || mesh.AreCollisionMeshesStale()) {
        m_UsesSharedMesh = false;
        m_PrivateMesh = CreatePhysicsMesh(mesh, m_Convex, scale, type);
        // These are plain pointers into `m_PrivateMesh`, valid only until it is replaced or
        // emptied. Create has dropped the old shape by now, so none still uses the previous mesh.
        description.convexMesh = m_PrivateMesh.convex.get();
        description.triangleMesh = m_PrivateMesh.triangles.get();
        return static_cast<bool>(m_PrivateMesh);
    }
    m_UsesSharedMesh = true;
    if (m_Convex)
        description.convexMesh = mesh.GetSharedConvexMesh();
    else
        description.triangleMesh = mesh.GetSharedTriangleMesh();
    return description.convexMesh || description.triangleMesh;
}

void MeshCollider::Create()
{
    // Running first, this means that an unusable mesh leaves the collider with no shape rather
    // than with its former one.
    Cleanup();
    Mesh* mesh = m_Mesh.Get();
    if (!mesh || mesh->GetCollisionTriangles().size() < 3 || mesh->GetCollisionVertexCount() == 0)
        return;
    PhysicsShapeDescription description;
    description.meshFlags = m_SmoothSphereCollisions ? MeshShapeFlags::SmoothSphereCollisions : MeshShapeFlags::None;
    if (!FindCollisionMesh(*mesh, description))
        return;
    mesh->AddUser(m_MeshNode);
    FinalizeCreate(description);
    // When no shape came of it, the collider leaves the mesh's users and frees the private mesh,
    // which nothing would use.
    if (!GetShape()) {
        m_MeshNode.remove_from_list();
        m_PrivateMesh = {};
    }
}

void MeshCollider::Cleanup()
{
    // The shape goes before the private mesh that it points to; the other order would leave it
    // with a dangling pointer for a moment.
    m_MeshNode.remove_from_list();
    Collider::Cleanup();
    // The collider's own mesh goes with the shape, whether the shape went here or with its body's actor.
    m_PrivateMesh = {};
}

Vector2f MeshCollider::GetTextureCoord(int32_t triangleIndex, const Vector2f& barycentric, int32_t set) const
{
    const Mesh* mesh = m_Mesh.Get();
    // The negative index is caught before the cast, which would turn -1 into 4294967295.
    if (!mesh || triangleIndex < 0)
        return Vector2f(0, 0);
    const std::optional<std::array<uint32_t, 3>> triangle = mesh->ExtractTriangle(static_cast<uint32_t>(triangleIndex));
    const std::span<const Vector2f> uv = set == 1 && !mesh->GetUV1().empty() ? mesh->GetUV1() : mesh->GetUV();
    if (!triangle || uv.empty())
        return Vector2f(0, 0);
    const auto [i0, i1, i2] = *triangle;
    // The first corner gets what the other two leave: barycentric (0.25, 0.5) weighs the corners
    // 0.25, 0.25 and 0.5.
    return uv[i1] * barycentric.x + uv[i2] * barycentric.y + uv[i0] * (1 - barycentric.x - barycentric.y);
}

// Position and rotation suffice, since any scale is already baked into the collision mesh.
PhysicsPose MeshCollider::GetWorldShapePose(const Transform& transform) const
{
    PhysicsPose pose;
    transform.GetPositionAndRotation(pose.position, pose.rotation);
    return pose;
}

} // namespace Vorna

#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Mesh/MeshCollision.h"
#include "Runtime/Utilities/List.h"

namespace Vorna {

class Mesh;

/// Collides with a mesh: its triangles, or with `convex` their hull. An unscaled collider shares the mesh's own
/// collision mesh; a scaled one, or one that attaches after the mesh changed, cooks a private one, which it owns apart
/// from its shape and lets go of whenever it drops or replaces the shape. Without a mesh or collision triangles it has
/// no shape, and says nothing. A triangle mesh meets only convex shapes. Main thread only.
class MeshCollider final : public Collider {
    VORNA_CLASS(MeshCollider, Collider)

public:
    ~MeshCollider() override;

    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    /// Makes the shape anew when the game object is active.
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    /// A new value rebuilds a live shape; the same one changes nothing.
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);

    /// The mesh's texture coordinates of `set` (1: the second, when the mesh has one; else the first) at a place in
    /// one of its triangles, `barycentric` weighing the triangle's second and third corners; (0, 0) without a mesh,
    /// that triangle or texture coordinates.
    Vector2f GetTextureCoord(int32_t triangleIndex, const Vector2f& barycentric, int32_t set) const;

    /// Whether the live shape uses the mesh's shared collision mesh rather than one of its own.
    bool UsesSharedMesh() const { return GetShape() && m_UsesSharedMesh; }

    void Create() override;

private:
    void ScaleChanged() override { Create(); }
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    void Cleanup() override;
    void MeshDestroyed() { Cleanup(); }
    /// The cooked mesh that the shape should use, or none; the private one is kept in `m_PrivateMesh`.
    bool FindCollisionMesh(Mesh& mesh, PhysicsShapeDescription& description);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_UsesSharedMesh = false;
    PPtr<Mesh> m_Mesh;
    CollisionMesh m_PrivateMesh;
    ListNode<Object> m_MeshNode{this};
};

} // namespace Vorna

#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformType.h"

#include <memory>

// Cooking a mesh's collision geometry for physics. A function of the mesh's data alone, so that the loader thread and
// the main thread may cook at once.

namespace Vorna {

class Mesh;
class PhysicsConvexMesh;
class PhysicsMemoryStream;
class PhysicsTriangleMesh;

/// A collision mesh of one kind or the other; both null when none could be made.
struct CollisionMesh {
    std::shared_ptr<PhysicsConvexMesh> convex;
    std::shared_ptr<PhysicsTriangleMesh> triangles;

    explicit operator bool() const { return convex || triangles; }
};

/// Cooks the collision triangles into `out`, the points taken through `scale` when `type` scales, and wound the other
/// way round when it mirrors. False when there is nothing to cook (fewer than three collision indices, no collision
/// vertices, or collision data that reaches past the vertices) or the kit refuses.
bool CookMeshForPhysics(const Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType type,
                        PhysicsMemoryStream& out);
/// Cooks and creates a collision mesh for one collider, which owns it.
CollisionMesh CreatePhysicsMesh(const Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType type);

} // namespace Vorna

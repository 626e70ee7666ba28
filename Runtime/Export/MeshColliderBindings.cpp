#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mesh/Mesh.h"

// The mesh collider, and the texture coordinates of a ray's hit on one.

namespace Vorna {
namespace {

/// The texture coordinates of a hit on a mesh collider; (0, 0) on any other collider.
void CalculateRaycastTexCoord(Vector2f& result, Collider* collider, const Vector2f& barycentric, const Vector3f&,
                              int32_t triangleIndex, int32_t set)
{
    const auto* meshCollider = dynamic_cast<const MeshCollider*>(collider);
    result = meshCollider ? meshCollider->GetTextureCoord(triangleIndex, barycentric, set) : Vector2f(0, 0);
}

void BindMeshCollider(ScriptApi& api)
{
    api.Class("sealed class MeshCollider : Collider")
        .Members({
            Property<&MeshCollider::GetSharedMesh, &MeshCollider::SetSharedMesh>("sharedMesh"),
            Property<&MeshCollider::GetConvex, &MeshCollider::SetConvex>("convex"),
            Property<&MeshCollider::GetSmoothSphereCollisions, &MeshCollider::SetSmoothSphereCollisions>(
                "smoothSphereCollisions"),
        });
    api.Class("struct RaycastHit")
        .Members({
            StaticMethod<&CalculateRaycastTexCoord>(
                "internal CalculateRaycastTexCoord(out result, collider, barycentricCoordinate, point, triangleIndex, "
                "textureCoordinateSet)"),
        });
}

const BindingGroup kGroup(BindMeshCollider);

} // namespace
} // namespace Vorna

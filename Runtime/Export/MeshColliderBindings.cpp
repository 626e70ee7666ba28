#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mesh/Mesh.h"

// The mesh collider, and the texture coordinates of a ray's hit on one.

namespace Vorna {
namespace {

/// The coordinates of `set` (1: the second, when the mesh has one) at the hit's place in its triangle; (0, 0) for
/// anything but a mesh collider whose mesh has the triangle and texture coordinates.
void CalculateRaycastTexCoord(Vector2f& result, Collider* collider, const Vector2f& barycentric, const Vector3f&,
                              int32_t triangleIndex, int32_t set)
{
    result = Vector2f(0, 0);
    const auto* meshCollider = dynamic_cast<const MeshCollider*>(collider);
    const Mesh* mesh = meshCollider ? meshCollider->GetSharedMesh().Get() : nullptr;
    if (!mesh || triangleIndex < 0)
        return;
    const std::optional<std::array<uint32_t, 3>> triangle = mesh->ExtractTriangle(static_cast<uint32_t>(triangleIndex));
    const std::span<const Vector2f> uv = set == 1 && !mesh->GetUV1().empty() ? mesh->GetUV1() : mesh->GetUV();
    if (!triangle || uv.empty())
        return;
    const auto [i0, i1, i2] = *triangle;
    result = uv[i1] * barycentric.x + uv[i2] * barycentric.y + uv[i0] * (1 - barycentric.x - barycentric.y);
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

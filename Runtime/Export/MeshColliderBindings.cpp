#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainCollider.h"

// The mesh collider, and the texture coordinates of a ray's hit on it or on a terrain.

namespace Vorna {
namespace {

/// Where a hit lies across a terrain, 0..1 along x and z from the terrain's corner.
Vector2f GetTerrainTextureCoord(const TerrainCollider& terrain, const Vector3f& point)
{
    const Transform* transform = terrain.QueryComponent<Transform>();
    const Vector3f corner = transform ? transform->GetPosition() : Vector3f::kZero;
    const Vector3f& inverseSize = terrain.GetInverseSize();
    return {(point.x - corner.x) * inverseSize.x, (point.z - corner.z) * inverseSize.z};
}

/// The texture coordinates of a hit on a mesh collider or a terrain; (0, 0) on any other collider.
void CalculateRaycastTexCoord(Vector2f& result, Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                              int32_t triangleIndex, int32_t set)
{
    if (const auto* meshCollider = dynamic_cast<const MeshCollider*>(collider))
        result = meshCollider->GetTextureCoord(triangleIndex, barycentric, set);
    else if (const TerrainCollider* terrain = dynamic_pptr_cast<TerrainCollider*>(collider))
        result = GetTerrainTextureCoord(*terrain, point);
    else
        result = Vector2f(0, 0);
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

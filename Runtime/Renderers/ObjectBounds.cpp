/*
 * Finds the box around a game object, either in the world or in its own space. Both functions ask
 * the renderer first if it is showing, and otherwise use the mesh in the MeshFilter.
 */
#include "Runtime/Renderers/ObjectBounds.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"

namespace Vorna {

namespace {

Renderer* FindShowingRenderer(const GameObject& gameObject)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    return renderer && gameObject.IsActive() && renderer->GetVisible() ? renderer : nullptr;
}

} // namespace

std::optional<AABB> CalculateWorldAABB(const GameObject& gameObject)
{
    if (Renderer* renderer = FindShowingRenderer(gameObject))
        return renderer->GetWorldAABB();

    // No renderer is showing at this point, so this box can only come from the filter's mesh.
    const std::optional<AABB> bounds = CalculateLocalAABB(gameObject);
    const Transform* transform = gameObject.QueryComponent<Transform>();
    // Without a transform the local box is returned unchanged.
    if (!bounds || !transform)
        return bounds;

    Matrix4x4f localToWorld;
    const TransformType type = transform->CalculateTransformMatrix(localToWorld);
    return TransformAABB(*bounds, localToWorld, type);
}

std::optional<AABB> CalculateLocalAABB(const GameObject& gameObject)
{
    if (Renderer* renderer = FindShowingRenderer(gameObject))
        return renderer->GetLocalAABB();

    const MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->GetSharedMesh().Get() : nullptr;
    // No filter or no mesh gives no value, which callers can tell from a box of zero size.
    return mesh ? std::optional(mesh->GetBounds()) : std::nullopt;
}

} // namespace Vorna

/*
 * Builds a game object for a basic shape from a table of names, meshes and colliders. The
 * components are created first, then the filter gets the mesh and passes it to the renderer, then
 * the collider is reset, and last comes the material.
 */
#include "Runtime/Renderers/Primitives.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {

namespace {

struct Primitive {
    std::string_view name;
    std::string_view collider; ///< Left out when there is none, or the program has no physics.
    std::string_view mesh;
};

// Indexed by PrimitiveType, so the order must match the enum: type 2 gives the Cylinder, which has
// a CapsuleCollider.
constexpr Primitive kPrimitives[] = {{"Sphere", "SphereCollider", "New-Sphere.fbx"},
                                     {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
                                     {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
                                     {"Cube", "BoxCollider", "Cube.fbx"},
                                     {"Plane", "MeshCollider", "New-Plane.fbx"}};

} // namespace

GameObject* CreatePrimitive(PrimitiveType type)
{
    // A negative type turns into a huge unsigned number, so the one comparison below rejects it
    // too.
    const auto index = static_cast<size_t>(type);
    if (index >= std::size(kPrimitives))
        return nullptr;

    const Primitive& primitive = kPrimitives[index];
    // The collider's class is looked up by name, and a program that does not know it gets the
    // shape without one.
    const bool hasCollider = !primitive.collider.empty() && GetClassInfo(ClassNameToID(primitive.collider));
    GameObject& gameObject = !hasCollider
                                 ? CreateGameObject(primitive.name, {"MeshFilter", "MeshRenderer"})
                                 : CreateGameObject(primitive.name, {"MeshFilter", primitive.collider, "MeshRenderer"});
    // The renderer must exist by now, since SetSharedMesh hands the mesh on to it.
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(GetBuiltinResource<Mesh>(primitive.mesh));
    // The collider was added before there was a mesh to fit.
    if (Component* collider = gameObject.QueryComponent(ClassID::Collider)) {
        collider->Reset();
        collider->ResetForNewComponent();
    }
    gameObject.QueryComponent<MeshRenderer>()->SetMaterial(GetBuiltinMaterial("Default-Diffuse.mat"), 0);
    return &gameObject;
}

} // namespace Vorna

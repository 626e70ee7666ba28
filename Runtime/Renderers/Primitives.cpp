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
    std::string_view mesh;
};

constexpr Primitive kPrimitives[] = {{"Sphere", "New-Sphere.fbx"},
                                     {"Capsule", "New-Capsule.fbx"},
                                     {"Cylinder", "New-Cylinder.fbx"},
                                     {"Cube", "Cube.fbx"},
                                     {"Plane", "New-Plane.fbx"}};

} // namespace

GameObject* CreatePrimitive(PrimitiveType type)
{
    const auto index = static_cast<size_t>(type);
    if (index >= std::size(kPrimitives))
        return nullptr;

    GameObject& gameObject = CreateGameObject(kPrimitives[index].name, {"MeshFilter", "MeshRenderer"});
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(GetBuiltinResource<Mesh>(kPrimitives[index].mesh));
    gameObject.QueryComponent<MeshRenderer>()->SetMaterial(GetBuiltinMaterial("Default-Diffuse.mat"), 0);
    return &gameObject;
}

} // namespace Vorna

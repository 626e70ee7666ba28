/*
 * Exposes renderers, their materials and primitive creation to scripts. Materials come in two
 * kinds: the shared getters return what the renderer holds, while the plain ones first give the
 * renderer its own copy and store that in the slot. Both kinds of setter end in the same
 * functions. Since making a copy can run scripts, that path holds the renderer by PPtr and tests
 * it again after the copy.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Renderers/ObjectBounds.h"
#include "Runtime/Renderers/Primitives.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {
namespace {

using Materials = std::vector<PPtr<Material>>;

// For setters that are followed by SetDirty here; Value is spelled out in the bindings because the
// script frame needs one concrete function.
template <auto kSet, class Value> void SetAndMarkDirty(Renderer& self, Value value)
{
    (self.*kSet)(value);
    self.SetDirty();
}

PPtr<Material> GetSharedMaterial(const Renderer& self, int32_t index)
{
    // A slot past the end reads as null, so material is null on a renderer without materials.
    return index < self.GetMaterialCount() ? self.GetMaterial(index) : nullptr;
}

void SetMaterial(Renderer& self, PPtr<Material> material, int32_t index)
{
    // The list grows when needed and never shrinks: with 2 materials, index 4 makes it 5 long, and
    // index 0 leaves it at 2.
    self.ResizeMaterials(std::max(self.GetMaterialCount(), index + 1));
    self.SetMaterial(material, index);
}

void SetFirstMaterial(Renderer& self, PPtr<Material> material)
{
    SetMaterial(self, material, 0);
}

/// Copying a material may log, and so run a script: the renderer is looked up anew afterwards.
Material* GetOwnMaterial(PPtr<Renderer> renderer, int32_t index)
{
    // A renderer that is already gone gives null for both pointers, and so a null result.
    Material* shared = renderer ? GetSharedMaterial(*renderer, index).Get() : nullptr;
    Material* own = renderer ? Material::GetInstantiatedMaterial(shared, renderer) : nullptr;
    // An unchanged pointer means the renderer had its own material already, and the slot is left
    // alone. Otherwise the copy is stored, so the next call finds it and makes no second one.
    if (renderer && own != shared)
        SetMaterial(*renderer, own, index);
    return own;
}

Materials GetOwnMaterials(Renderer& self)
{
    // The reference is kept by PPtr because any round of the loop may destroy the renderer; the
    // remaining entries then become null. The length is fixed before the first copy.
    const PPtr<Renderer> renderer = &self;
    Materials materials(self.GetMaterialCount());
    for (size_t i = 0; i < materials.size(); ++i)
        materials[i] = GetOwnMaterial(renderer, static_cast<int32_t>(i));
    return materials;
}

Materials GetSharedMaterials(const Renderer& self)
{
    return {self.GetMaterials().begin(), self.GetMaterials().end()};
}

void SetMaterials(Renderer& self, const std::optional<std::vector<Material*>>& materials)
{
    if (!materials)
        RaiseNullExceptionWithMessage("material array is null");
    // The list takes exactly the array's length: three materials assigned to a renderer with five
    // leave three, and an empty array leaves none. Null entries keep their slot.
    self.ResizeMaterials(static_cast<int32_t>(materials->size()));
    for (int32_t index = 0; Material * material : *materials)
        self.SetMaterial(material, index++);
}

AABB GetBounds(const Renderer& self)
{
    const GameObject* gameObject = self.GetGameObjectPtr();
    // Without a game object, or when it has no bounds to offer, scripts get a default box instead
    // of an error.
    return gameObject ? CalculateWorldAABB(*gameObject).value_or(AABB{}) : AABB{};
}

void Render(Renderer& self, int32_t materialIndex)
{
    GfxDevice& device = GetGfxDevice();
    // The world matrix is device state shared with other drawing, so it is saved before the
    // object's own is set and restored after the draw. Push and pop must stay paired. Without a
    // transform, the matrix already in place is used.
    device.PushWorldMatrix();
    if (const Transform* transform = self.GetTransform())
        SetupObjectMatrixForTransform(*transform);
    self.Render(materialIndex);
    device.PopWorldMatrix();
}

void BindRenderer(ScriptApi& api)
{
    // Reading material or materials can change the renderer by storing copies; reading
    // sharedMaterial or sharedMaterials does not.
    api.Class("class Renderer : Component")
        .Members({
            Property<&Renderer::GetEnabled, &Renderer::SetEnabled>("enabled"),
            Property<[](const Renderer& self) { return self.IsVisible(); }>("isVisible"),
            Property<&GetBounds>("bounds"),
            Method<&Render>("Render(materialIndex)"),

            Property<[](Renderer& self) { return GetOwnMaterial(&self, 0); }, &SetFirstMaterial>("material"),
            Property<[](Renderer& self) { return GetSharedMaterial(self, 0); }, &SetFirstMaterial>("sharedMaterial"),
            Property<&GetOwnMaterials, &SetMaterials>("materials"),
            Property<&GetSharedMaterials, &SetMaterials>("sharedMaterials"),

            Property<[](const Renderer& self) { return self.GetCastShadows(); },
                     &SetAndMarkDirty<&Renderer::SetCastShadows, bool>>("castShadows"),
            Property<[](const Renderer& self) { return self.GetReceiveShadows(); },
                     &SetAndMarkDirty<&Renderer::SetReceiveShadows, bool>>("receiveShadows"),
            Property<[](const Renderer& self) { return self.GetLightmapIndex(); },
                     [](Renderer& self, int32_t index) { self.SetLightmapIndex(index); }>("lightmapIndex"),
            Property<[](const Renderer& self) { return self.GetLightmapTilingOffset(); },
                     &SetAndMarkDirty<&Renderer::SetLightmapTilingOffset, Vector4f>>("lightmapTilingOffset"),
        });
}

void BindPrimitives(ScriptApi& api)
{
    api.Enum<PrimitiveType>("PrimitiveType")
        .Values({
            {"Sphere", PrimitiveType::Sphere},
            {"Capsule", PrimitiveType::Capsule},
            {"Cylinder", PrimitiveType::Cylinder},
            {"Cube", PrimitiveType::Cube},
            {"Plane", PrimitiveType::Plane},
        });
    // Adds one static member to GameObject.
    api.Class("sealed class GameObject : Object").Members({StaticMethod<&CreatePrimitive>("CreatePrimitive(type)")});
}

const BindingGroup kRendererGroup(BindRenderer);
const BindingGroup kPrimitivesGroup(BindPrimitives);

} // namespace
} // namespace Vorna

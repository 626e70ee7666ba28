/*
 * Draws the visible slots with a replacement shader in three steps: it gathers an item for each
 * material that has a matching subshader, sorts the items, and draws them in turn. Drawing may run
 * scripts that remove a renderer or its materials, so an item refers to its slot and a material
 * index, and both are checked again before each pass.
 */
#include "Runtime/Camera/ReplacementRendering.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MaterialPasses.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace Vorna {

namespace {

struct ReplacementRenderItem {
    MaterialPasses passes;
    const SceneSlot* slot;
    int32_t materialIndex;
    float distance; ///< In front of the camera.
    size_t order;   ///< For ties.

    // Compared from left to right: (0, 3.0, 2) is drawn before (0, 9.0, 1), and both before (1,
    // 2.0, 0). The last part differs for each item, so equal distances keep the order of gathering
    // although the sort is not stable.
    auto GetSortKey() const { return std::tuple(passes.subShaderIndex, distance, order); }
};

using Items = std::vector<ReplacementRenderItem>;

void AddItems(Items& items, const SceneSlot& slot, const Matrix4x4f& view, Shader& replacement, std::string_view tag)
{
    // View space looks down negative z, so a centre at z = -5 is at distance 5. A NaN is stored as
    // 0 below, since it would break the ordering that the sort relies on.
    const float distance = -view.MultiplyPoint3(slot.worldAABB.m_Center).z;
    for (int32_t i = 0; slot.renderer && i < slot.renderer->GetMaterialCount(); ++i) {
        Material* material = slot.renderer->GetMaterial(i);
        if (!material)
            material = Material::GetSharedDefaultMaterial();
        const auto [shader, subShaderIndex] = ChooseReplacementShader(*material->GetShader(), &replacement, tag);
        if (shader) {
            items.push_back(
                {{material, shader, subShaderIndex}, &slot, i, std::isnan(distance) ? 0 : distance, items.size()});
        }
    }
}

void DrawItem(const ReplacementRenderItem& item, const Matrix4x4f& view, const Vector3f& cameraPosition)
{
    const SceneSlot& slot = *item.slot;
    const auto isStillThere = [&] { return slot.renderer && item.materialIndex < slot.renderer->GetMaterialCount(); };
    if (!isStillThere())
        return;

    SetCurrentSceneSlot(&slot);
    SetupObjectSpaceCamera(cameraPosition, *slot.renderer);
    slot.renderer->ApplyCustomProperties(item.materialIndex);
    item.passes.ForEachPass([&] {
        if (!isStillThere())
            return;
        // Set for each pass, because the view is put back as the world matrix after each one.
        SetupObjectMatrix(slot.matrix, slot.transformType);
        slot.renderer->Render(item.materialIndex);
        GetGfxDevice().SetWorldMatrix(view);
    });
}

} // namespace

void RenderReplacementObjects(VisibleList visible, Shader& replacement, std::string_view tag)
{
    const Camera& camera = *GetRenderManager().GetCurrentCamera();
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    const Vector3f cameraPosition = camera.GetPosition();

    SetupOpaqueOverrides();
    GetGfxDevice().SetWorldMatrix(view);

    // Kept for its capacity, and taken away from any render that a script starts meanwhile.
    static Items spare;
    Items items = std::exchange(spare, {});
    for (const SceneSlot* slot : visible)
        AddItems(items, *slot, view, replacement, tag);
    std::ranges::sort(items, {}, &ReplacementRenderItem::GetSortKey);

    for (const ReplacementRenderItem& item : items)
        DrawItem(item, view, cameraPosition);
    SetCurrentSceneSlot(nullptr);
    // Clearing keeps the capacity, which then goes back to `spare` for the next call.
    items.clear();
    spare = std::move(items);
}

} // namespace Vorna

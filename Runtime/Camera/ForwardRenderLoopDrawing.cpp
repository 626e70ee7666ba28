#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

// The second half of the loop: drawing the sorted passes. Hooks, setting a pass and ending one may all run scripts.

namespace Vorna {

void ForwardRenderLoop::DrawPasses(const ShaderReplacement& replacement)
{
    RenderMainShadows();

    // Hooks and passes may run scripts, but none of them reach the sorted passes.
    const std::span<const RenderPassEntry> passes = m_Passes.GetSorted();
    auto hooks = GetRenderManager().BeginQueueHooks();
    for (size_t place = 0; place < passes.size();) {
        const int32_t queue = passes[place].queue;
        LeaveObjects();
        if (queue > kLastOpaqueQueue)
            DrawAdditionalShadowedLights();
        GetRenderManager().RunQueueHooks(hooks, replacement, queue);

        ForgetVertexLights();
        SetupMainShadowReceiver();
        for (; place < passes.size() && passes[place].queue == queue; ++place) {
            PrefetchObjects(passes, place);
            DrawEntry(passes[place]);
        }
    }

    LeaveObjects();
    DrawAdditionalShadowedLights();
    GetRenderManager().RunQueueHooks(hooks, replacement);
}

// Passes are drawn by depth, which is not the order of the objects in memory. A draw reads its item, through that the
// object's slot, and through that the renderer: each is fetched a few draws ahead, once what points to it has arrived.
void ForwardRenderLoop::PrefetchObjects(std::span<const RenderPassEntry> passes, size_t place) const
{
    constexpr size_t kItemDistance = 6, kSlotDistance = 4, kRendererDistance = 2, kCacheLineSize = 64;
    const size_t count = passes.size();
    if (place + kItemDistance < count)
        __builtin_prefetch(&m_Items[passes[place + kItemDistance].item]);
    if (place + kSlotDistance < count) {
        const SceneSlot* slot = m_Items[passes[place + kSlotDistance].item].slot;
        __builtin_prefetch(slot);
        __builtin_prefetch(&slot->renderer);
    }
    // A renderer's drawing reads the fields of its derived class too, which lie in the lines after the first.
    // It has none where a script destroyed it while the camera rendered.
    if (place + kRendererDistance < count) {
        if (const auto* renderer =
                reinterpret_cast<const char*>(m_Items[passes[place + kRendererDistance].item].slot->renderer)) {
            __builtin_prefetch(renderer);
            __builtin_prefetch(renderer + kCacheLineSize);
            __builtin_prefetch(renderer + 2 * kCacheLineSize);
        }
    }
}

/// For whatever draws next, in the world or with another camera.
void ForwardRenderLoop::LeaveObjects() const
{
    SetCurrentSceneSlot(nullptr);
    SetShadowKeywordsOff();
    GetGfxDevice().SetWorldMatrix(m_WorldToCamera);
    GetGfxDevice().SetOddNegativeScale(false);
    ForgetVertexLights();
}

void ForwardRenderLoop::DrawEntry(const RenderPassEntry& entry)
{
    const RenderItem& item = m_Items[entry.item];
    if (!item.slot->renderer)
        return;

    const ObjectLightRecord& lights = GetLights(item);
    SetupObject(entry, item, lights);
    if (entry.mode == PassDrawMode::ForEachPixelLight)
        return DrawPixelLights(entry);

    GetGfxDevice().SetWorldMatrix(m_WorldToCamera);
    SetupObjectVertexLights(entry.mode == PassDrawMode::WithVertexLights ? m_Lights.GetVertexLights(lights)
                                                                         : std::span<const ObjectLightEntry>());
    // Within the loop over the passes, the usual draw saves no registers of its own.
    [[clang::always_inline]] DrawWithPass(entry, item, entry.isFirstPass);
}

void ForwardRenderLoop::SetupObject(const RenderPassEntry& entry, const RenderItem& item,
                                    const ObjectLightRecord& lights) const
{
    SetCurrentSceneSlot(item.slot);
    GetRenderSettings().SetupObjectAmbient(lights.ambient, m_Shadings[item.shading].color);
    SetupObjectTransformAndLightmap(*item.slot);
    item.slot->renderer->ApplyCustomProperties(entry.materialIndex);
}

void ForwardRenderLoop::SetupObjectTransformAndLightmap(const SceneSlot& slot) const
{
    const BaseRenderer& renderer = *slot.renderer;
    if (renderer.IsIntermediateRenderer()) {
        Matrix4x4f objectToWorld, worldToObject;
        renderer.GetMatrixAndInverse(objectToWorld, worldToObject);
        SetupObjectSpace(objectToWorld, worldToObject, m_CameraPosition);
    } else {
        SetupRigidObjectSpace(slot.matrix, m_CameraPosition);
    }

    const LightmapSettings* lightmaps = GetLightmapSettings();
    ShadeLang::SetCurrentLightmap(renderer.GetLightmapTilingOffset(),
                                  lightmaps ? lightmaps->GetLightmapTextureID(renderer.GetLightmapIndex())
                                            : TextureID::None);
}

void ForwardRenderLoop::DrawPixelLights(const RenderPassEntry& entry) const
{
    const RenderItem& item = m_Items[entry.item];
    SetupObjectVertexLights({});

    bool isFirstPass = entry.isFirstPass;
    for (const ObjectLightEntry& pixelLight : m_Lights.GetPixelLights(GetLights(item))) {
        Light* light = pixelLight.light.GetIfLoaded();
        if (!light || !entry.Serves(light->GetLightTextureCount()))
            continue;
        const ShadowedLightEntry* shadowed = m_ShadowedLights.Find(*light, item.receivedShadows);
        if (shadowed && !m_ShadowedLights.IsMain(*shadowed))
            continue;

        // Further lights add to the first, even in a shader's first pass.
        DrawWithPixelLight(entry, *light, pixelLight.weight, shadowed ? &m_MainShadows : nullptr,
                           std::exchange(isFirstPass, false));
    }
}

void ForwardRenderLoop::DrawWithPixelLight(const RenderPassEntry& entry, Light& light, float weight,
                                           const ShadowMap* shadows, bool isFirstPass) const
{
    if (shadows && shadows->texture)
        SetShadowKeywords(light.GetType(), shadows->IsForScreenSpace(), shadows->isSoft);
    else
        SetShadowKeywordsOff();

    const RenderItem& item = m_Items[entry.item];
    const Shading& shading = m_Shadings[item.shading];
    GetGfxDevice().SetWorldMatrix(m_WorldToCamera);
    light.SetupPixelLight(*item.slot, shading.color, shading.specularColor, weight);
    DrawWithPass(entry, item, isFirstPass);
}

/// The device's world matrix must be the view.
void ForwardRenderLoop::DrawWithPass(const RenderPassEntry& entry, const RenderItem& item, bool isFirstPass) const
{
    const Shading& shading = m_Shadings[item.shading];
    Material* material = shading.material.GetIfResolved();
    Shader* shader = shading.shader.GetIfResolved();
    if (!material || !shader)
        return;

    SetupPassAmbientState(isFirstPass, shading.color);
    if (material->SetPassWithShader(entry.passIndex, *shader, shading.subShaderIndex) && item.slot->renderer) {
        SetupObjectMatrix(item.slot->matrix, item.slot->transformType);
        item.slot->renderer->Render(entry.materialIndex);
    }
    ShadeLang::RunPassEndCallback();
}

} // namespace Vorna

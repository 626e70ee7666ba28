#include "Runtime/Camera/ForwardRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

// The first half of the loop: finding out what is to be drawn.

namespace Vorna {

void ForwardRenderLoop::Render(Camera& camera, VisibleList visible, const ShaderReplacement& replacement)
{
    BeginRender(camera);
    for (size_t place = 0; place < visible.size(); ++place) {
        PrefetchVisible(visible, place);
        AddItems(*visible[place], replacement);
    }
    m_Passes.Sort();
    DrawPasses(replacement);
    m_Shadings.clear();
    ShadeLang::ClearCurrentLightmap();
}

void ForwardRenderLoop::BeginRender(Camera& camera)
{
    m_Camera = &camera;
    m_CameraPosition = camera.GetPosition();
    m_WorldToCamera = camera.GetWorldToCameraMatrix();
    m_IsOrthographic = camera.IsOrthographic();
    m_LightLimits = {GetQualitySettings().GetCurrent().pixelLightCount, GetGraphicsCaps().maxLights};
    m_LastLights = {};
    FollowLights();

    m_ShaderPasses.clear();
    m_Items.clear();
    m_LightRecords.clear();
    m_Lights.Clear();
    m_Passes.Clear();
    m_ShadowedLights.BeginRender(m_WorldToCamera);
}

// The slots lie wherever they were made, and each leads to its renderer: the slot is fetched some places ahead, and
// its renderer, whose lines hold the materials, once the slot has arrived. Gathering reads a slot from its world
// bounds to its layer, and its matrix and local bounds only where a point or spot light reaches it; a directional
// light needs neither, so they are not fetched ahead.
void ForwardRenderLoop::PrefetchVisible(VisibleList visible, size_t place)
{
    constexpr size_t kSlotDistance = 16, kRendererDistance = 8, kCacheLineSize = 64;
    if (place + kSlotDistance < visible.size()) {
        __builtin_prefetch(&visible[place + kSlotDistance]->worldAABB);
        __builtin_prefetch(&visible[place + kSlotDistance]->layer);
    }
    // A script may have destroyed a renderer since the cull, which leaves its slot without one.
    if (place + kRendererDistance < visible.size()) {
        if (const auto* renderer = reinterpret_cast<const char*>(visible[place + kRendererDistance]->renderer)) {
            __builtin_prefetch(renderer);
            __builtin_prefetch(renderer + kCacheLineSize);
        }
    }
}

float ForwardRenderLoop::CalculateSortDistance(const SceneSlot& slot) const
{
    const Vector3f& center = slot.worldAABB.m_Center;
    return m_IsOrthographic ? m_WorldToCamera.MultiplyPoint3(center).z : -SqrMagnitude(center - m_CameraPosition);
}

// Inlined into the walk over the visible objects, where a call for each object added a tenth to the gathering.
[[gnu::always_inline]] inline void ForwardRenderLoop::AddItems(const SceneSlot& slot,
                                                               const ShaderReplacement& replacement)
{
    std::span<const PPtr<Material>> materials = GetMaterials(slot);
    for (size_t i = 0; i < materials.size(); ++i) {
        if (m_Shadings.empty() || m_Shadings.back().reference != materials[i]) [[unlikely]]
            materials = AddShading(slot, materials, i, replacement);
        AddItem(slot, static_cast<int32_t>(i), static_cast<uint32_t>(m_Shadings.size() - 1));
    }
}

// Making a shading may load the material or parse its shader, and a script that hears of an error logged there may
// change the renderer's materials, destroy the renderer or change the lights. The materials are then asked for again,
// up to the number that the renderer had, and the lights looked at again.
[[gnu::noinline]] std::span<const PPtr<Material>>
ForwardRenderLoop::AddShading(const SceneSlot& slot, std::span<const PPtr<Material>> materials, size_t index,
                              const ShaderReplacement& replacement)
{
    m_Shadings.push_back(MakeShading(materials[index], replacement));
    FollowLights();
    const std::span<const PPtr<Material>> now = GetMaterials(slot);
    return now.first(std::min(materials.size(), now.size()));
}

std::span<const PPtr<Material>> ForwardRenderLoop::GetMaterials(const SceneSlot& slot)
{
    // A script may have destroyed the renderer since the cull, which leaves its slot without one.
    return slot.renderer ? slot.renderer->GetMaterials() : std::span<const PPtr<Material>>();
}

// Made once for each run of objects with one material, so it stays out of the loop over them.
[[gnu::noinline]] ForwardRenderLoop::Shading ForwardRenderLoop::MakeShading(PPtr<Material> reference,
                                                                            const ShaderReplacement& replacement)
{
    static const FastPropertyName kColor("_Color"), kSpecularColor("_SpecColor");

    Material* own = reference;
    Material& material = own ? *own : *Material::GetSharedDefaultMaterial();
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material.GetShader(), replacement.shader, replacement.tag);
    Shading shading{.reference = reference,
                    .material = &material,
                    .shader = shader,
                    .materialID = material.GetInstanceID(),
                    .subShaderIndex = subShaderIndex,
                    .queue = material.GetRenderQueue(),
                    .firstPass = static_cast<uint32_t>(m_ShaderPasses.size()),
                    .color = GetColorOrWhite(material, kColor),
                    .specularColor = GetColorOrWhite(material, kSpecularColor)};
    if (!shader)
        return shading;

    const ShadeLang::IntShader& parsed = shader->GetParsedShader();
    const ShadeLang::SubShader& subShader = parsed.GetSubShader(subShaderIndex);
    const ShadeLang::PassOptions options = GetRenderOptionsMask();
    for (int32_t i = 0; i < subShader.GetPassCount(); ++i) {
        if (const ShadeLang::PassTags tags = subShader.GetPass(i).GetParsedTags();
            HasAll(options, tags.requiredOptions))
            m_ShaderPasses.push_back({i, tags});
    }
    shading.passCount = static_cast<uint32_t>(m_ShaderPasses.size()) - shading.firstPass;
    shading.isPixelLit = parsed.IsPixelLit();
    shading.shadowKinds = parsed.GetShadowKeywordMask();
    return shading;
}

void ForwardRenderLoop::AddItem(const SceneSlot& slot, int32_t materialIndex, uint32_t shadingIndex)
{
    const Shading& shading = m_Shadings[shadingIndex];
    if (shading.passCount == 0)
        return;

    const uint32_t lightRecord = SelectLights(slot, shading.isPixelLit);
    const ObjectLightRecord& lights = m_LightRecords[lightRecord];
    const auto item = static_cast<uint32_t>(m_Items.size());
    const ShadeLang::ShadowKeywordMask shadows =
        m_ShadowedLights.GetReceivedShadows(slot, shading.queue, shading.shadowKinds);
    m_Items.push_back({&slot, shadingIndex, lightRecord, shadows});

    const float sortDistance = CalculateSortDistance(slot);
    bool isFirstPass = true;
    for (const ShaderPass& pass : std::span(m_ShaderPasses).subspan(shading.firstPass, shading.passCount)) {
        const PassDrawMode mode = GetPassDrawMode(pass.tags.lightMode, lights.pixelCount > 0, lights.vertexCount > 0);
        if (mode == PassDrawMode::Skip)
            continue;

        const RenderPassEntry entry{.queue = shading.queue,
                                    .sortDistance = sortDistance,
                                    .materialIndex = materialIndex,
                                    .materialID = shading.materialID,
                                    .passIndex = pass.index,
                                    .rendererID = slot.instanceID,
                                    .item = item,
                                    .mode = mode,
                                    .lightTextureCounts = pass.tags.lightTextureCounts,
                                    .isFirstPass = std::exchange(isFirstPass, false)};
        const bool receives = mode == PassDrawMode::ForEachPixelLight && shadows != ShadeLang::ShadowKeywordMask::None;
        if (!receives || m_ShadowedLights.AddReceiver(entry, slot.worldAABB, shadows, m_Lights.GetPixelLights(lights)))
            m_Passes.Add(entry);
    }
}

// Only making a shading may run scripts, so the lights stay as they were when the last one was made. The record is
// the one that the light selection would share: it shares a record while every light is directional, and with the
// object of the call before.
uint32_t ForwardRenderLoop::SelectLights(const SceneSlot& slot, bool isPixelLit)
{
    if (m_AreAllLightsDirectional && m_LastLights.record != UINT32_MAX && m_LastLights.layer == slot.layer &&
        m_LastLights.isPixelLit == isPixelLit) [[likely]]
        return m_LastLights.record;

    const ObjectLightRecord lights =
        m_Lights.SelectObjectLights(slot, GetRenderSettings().GetLights(), m_LightLimits, isPixelLit);
    m_LastLights = {AddLightRecord(lights), slot.layer, isPixelLit};
    return m_LastLights.record;
}

void ForwardRenderLoop::FollowLights()
{
    const std::span<const ActiveLight> lights = GetRenderSettings().GetLights();
    const bool areAllDirectional = LightSelection::AreAllDirectional(lights);
    // The light selection no longer shares the last record once another list of lights is passed to it, and never
    // shared one chosen while some light was not directional.
    if (lights.data() != m_ActiveLights.data() || lights.size() != m_ActiveLights.size() ||
        areAllDirectional != m_AreAllLightsDirectional)
        m_LastLights = {};
    m_ActiveLights = lights;
    m_AreAllLightsDirectional = areAllDirectional;
}

uint32_t ForwardRenderLoop::AddLightRecord(const ObjectLightRecord& record)
{
    // Bit for bit, since the ambient light is passed on as it is.
    using AmbientBits = std::array<uint32_t, 4>;
    const auto isSame = [&record](const ObjectLightRecord& other) {
        return std::bit_cast<AmbientBits>(other.ambient) == std::bit_cast<AmbientBits>(record.ambient) &&
               other.firstEntry == record.firstEntry && other.pixelCount == record.pixelCount &&
               other.vertexCount == record.vertexCount;
    };
    if (m_LightRecords.empty() || !isSame(m_LightRecords.back()))
        m_LightRecords.push_back(record);
    return static_cast<uint32_t>(m_LightRecords.size() - 1);
}

} // namespace Vorna

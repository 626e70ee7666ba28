/*
 * Makes the shadow texture of each shadowed light and draws the passes of every such light but the
 * main one. RenderMainShadows comes first: it prepares m_ShadowCamera for all later maps and keeps
 * the front entry's map in m_MainShadows. DrawAdditionalShadowedLights then takes the remaining
 * entries one by one, making a map, setting the receivers up and drawing the entry's passes. Both
 * rely on RenderShadowedLight, which for some maps also redraws the receivers from the camera to
 * get a screen-space texture.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/Shadows/ShadowBlur.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ClearRenderTarget.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

// The loop's dealings with shadows: making each light's texture, and drawing the lights that come after the main one.

namespace Vorna {

namespace {

/// Gives flat receivers a volume.
constexpr Vector3f kReceiverMargin{0.01f, 0.01f, 0.01f};
/// Where no receiver is: lit, and as far away as can be.
constexpr ColorRGBA kNoReceiver{1, 1, 1, 0};

ShadowLight DescribeForShadows(const Light& light, const QualitySetting& quality)
{
    const ShadowSettings& shadows = light.GetShadows();
    const bool followsQuality = shadows.m_Resolution == ShadowSettings::kResolutionOfQualityLevel;
    // Soft shadows need both the light's wish and a quality level of at least HardAndSoft;
    // otherwise the light is described as hard.
    return {
        .type = light.GetType(),
        .localToWorld = InvertRigidMatrix(light.GetWorldToLocalMatrix()),
        .worldToLocal = light.GetWorldToLocalMatrix(),
        .range = light.GetRange(),
        .spotCotangent = light.GetSpotCotangent(),
        .cullingMask = light.GetCullingMask(),
        .resolutionLevel = followsQuality ? quality.shadowResolution : shadows.m_Resolution,
        .projection = shadows.m_Projection,
        .constantBias = shadows.m_ConstantBias,
        .objectSizeBias = shadows.m_ObjectSizeBias,
        .isSoft = shadows.m_Type == ShadowType::Soft && quality.shadows >= ShadowQuality::HardAndSoft,
        .instanceID = light.GetInstanceID(),
    };
}

} // namespace

void ForwardRenderLoop::RenderMainShadows()
{
    Camera* camera = m_Camera.GetIfResolved();
    if (!camera || m_ShadowedLights.GetEntries().empty())
        return;

    // Must precede RenderShadowedLight, which reads it. The additional lights use the same data
    // later, without preparing it again.
    m_ShadowCamera = PrepareShadowCameraData(*camera);
    m_MainShadows = RenderShadowedLight(m_ShadowedLights.GetEntries().front());
}

void ForwardRenderLoop::DrawAdditionalShadowedLights()
{
    // SetupMainShadowReceiver takes the front entry whenever this map has a texture, so the map
    // must be emptied before the list is cleared below.
    m_MainShadows = {};
    for (ShadowedLightEntry& entry : m_ShadowedLights.GetEntries()) {
        if (!m_ShadowedLights.IsMain(entry))
            DrawShadowedLightPasses(entry);
    }
    // DrawPasses calls this for each queue after the opaque ones and once more at its end. The
    // empty list leaves those later calls nothing to draw.
    m_ShadowedLights.Clear();
}

// DrawPixelLights passes over these lights, so this is where their contribution is drawn. The map
// is local and lasts just for this one light.
void ForwardRenderLoop::DrawShadowedLightPasses(ShadowedLightEntry& entry)
{
    const ShadowMap shadows = RenderShadowedLight(entry);
    SetupShadowReceiver(entry.light.GetIfLoaded(), shadows);

    for (size_t place = 0; place < entry.passes.GetCount(); ++place) {
        const RenderPassEntry& pass = entry.passes[place];
        // Looked up again for each pass, because the draw before it may have run a script that
        // destroyed the light or a renderer.
        Light* light = entry.light.GetIfLoaded();
        const RenderItem& item = m_Items[pass.item];
        if (!light || !item.slot->renderer)
            continue;
        SetupObject(pass, item, GetLights(item));
        DisableVertexLights();
        DrawWithPixelLight(pass, *light, 1, &shadows, pass.isFirstPass);
    }
    LeaveObjects();
}

// Gives an empty map if the light or camera is gone. DrawWithPixelLight then turns the shadow
// keywords off and still draws the light.
ShadowMap ForwardRenderLoop::RenderShadowedLight(ShadowedLightEntry& entry)
{
    // Sorted before the early return, since DrawShadowedLightPasses draws these passes even when
    // there is no map.
    entry.passes.Sort();
    const Light* light = entry.light.GetIfLoaded();
    if (!light || !m_Camera.GetIfResolved())
        return {};

    const QualitySetting& quality = GetQualitySettings().GetCurrent();
    // Other lights, and orthographic cameras, get a single cascade whatever the quality level
    // says.
    const bool hasCascades = light->GetType() == LightType::Directional && !m_IsOrthographic;
    // A floor whose bounds have no height, from y = 0 to y = 0, becomes a box from -0.01 to 0.01.
    const MinMaxAABB receivers{entry.receiverBounds.m_Min - kReceiverMargin,
                               entry.receiverBounds.m_Max + kReceiverMargin};
    ShadowMap shadows = m_ShadowMapRenderer.RenderShadowMap(DescribeForShadows(*light, quality), m_ShadowCamera,
                                                            receivers, hasCascades ? quality.shadowCascades : 1);
    if (shadows.texture && shadows.IsForScreenSpace()) {
        // The screen-space texture takes the place of the cascades. If it can't be made, the
        // result is empty, the blur is skipped and the light goes unshadowed.
        shadows.texture = CollectScreenSpaceShadows(entry, shadows);
        if (shadows.texture && shadows.isSoft)
            shadows.texture = BlurScreenSpaceShadows(std::move(shadows.texture));
    }

    // Collecting has made its own texture the target, so the camera's must be set again before
    // more passes are drawn. The camera is looked up anew, as it may have ended meanwhile.
    if (Camera* camera = m_Camera.GetIfResolved())
        camera->SetupRender(RenderFlags::SetTarget);
    else
        RenderTexture::SetActive(nullptr);
    LeaveObjects();
    return shadows;
}

/// Looks the cascades up once for each pixel of the camera, so that the receivers' own passes need not tell them apart.
ScopedTempBuffer ForwardRenderLoop::CollectScreenSpaceShadows(const ShadowedLightEntry& entry, const ShadowMap& map)
{
    Light* light = entry.light.GetIfLoaded();
    ScopedTempBuffer collected({.depthFormat = DepthBufferFormat::Depth24});
    if (!light || !collected || !m_Camera.GetIfResolved())
        return {};

    RenderTexture::SetActive(collected.Get());
    ClearRenderTarget(ClearBuffers::ColorAndDepth, kNoReceiver);
    // Without SetTarget, so that the buffer activated above stays the target.
    m_Camera->SetupRender(RenderFlags::None);

    // Here the receivers read the cascades themselves. Callers of RenderShadowedLight set the
    // receiver up again afterwards, with the map it returns.
    SetupShadowReceiver(light, map);
    SetShadowKeywords(light->GetType(), true, map.isSoft);
    ShadeLang::SetGlobalProperties(ShadeLang::PropertyLevel::Light, &light->GetProperties());
    SetupOpaqueOverrides();
    DisableVertexLights();

    for (size_t place = 0; place < entry.passes.GetCount(); ++place)
        DrawWithCollectorPass(entry.passes[place]);
    ShadeLang::RunPassEndCallback();
    return collected;
}

// Objects whose shader has no collector pass are skipped, so they leave the cleared value in the
// texture.
void ForwardRenderLoop::DrawWithCollectorPass(const RenderPassEntry& entry) const
{
    const SceneSlot& slot = *m_Items[entry.item].slot;
    const Shading& shading = m_Shadings[m_Items[entry.item].shading];
    Material* material = shading.material.GetIfResolved();
    Shader* shader = shading.shader.GetIfResolved();
    if (!slot.renderer || !material || !shader || !shader->GetShadowCollectorPass())
        return;

    SetCurrentSceneSlot(&slot);
    SetupObjectTransformAndLightmap(slot);
    slot.renderer->ApplyCustomProperties(entry.materialIndex);
    // SetupObjectMatrix needs the view here, and the previous object's draw has replaced it.
    GetGfxDevice().SetWorldMatrix(m_WorldToCamera);
    // The renderer is tested a second time, because setting the pass can run a script that
    // destroys it.
    if (shader->SetShadowCollectorPass(&material->GetProperties()) && slot.renderer) {
        SetupObjectMatrix(slot.matrix, slot.transformType);
        slot.renderer->Render(entry.materialIndex);
    }
}

/// Scripts may render other cameras with the same light, so this must be done again after hooks.
void ForwardRenderLoop::SetupMainShadowReceiver()
{
    if (m_MainShadows.texture)
        SetupShadowReceiver(m_ShadowedLights.GetEntries().front().light.GetIfLoaded(), m_MainShadows);
}

// Does nothing if the light has ended or the map has no texture, so callers may pass either
// without a test.
void ForwardRenderLoop::SetupShadowReceiver(Light* light, const ShadowMap& shadows) const
{
    if (RenderTexture* texture = shadows.texture.Get(); light && texture)
        light->SetupShadowReceiver(*texture, shadows.worldToShadow, shadows.cascades.splitDistances,
                                   m_ShadowCamera.shadowDistance);
}

} // namespace Vorna

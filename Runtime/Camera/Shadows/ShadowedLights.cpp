/*
 * Gathers, during one render of one camera, the lights that shadow its opaque objects, each with
 * the joint bounds and the passes of its receivers. BeginRender comes first, as the other methods
 * rely on the matrix, distance and available kinds that it stores. GetReceivedShadows then narrows
 * down the kinds for an object, and its answer is what AddReceiver and Find take to decide which
 * lights count. A light's place in the list matters: the one at index 0 is drawn together with the
 * unshadowed passes.
 */
#include "Runtime/Camera/Shadows/ShadowedLights.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/QualitySettings.h"

namespace Vorna {

using ShadeLang::ShadowKeywordMask;

namespace {

// One kind for each light type. Other types get none, and so are not listed as casting shadows.
ShadowKeywordMask GetShadowKind(LightType type)
{
    switch (type) {
    case LightType::Spot: return ShadowKeywordMask::Native;
    case LightType::Directional: return ShadowKeywordMask::Screen;
    case LightType::Point: return ShadowKeywordMask::Cube;
    }
    return ShadowKeywordMask::None;
}

ShadowKeywordMask GetLightShadowSupport()
{
    using enum ShadowKeywordMask;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !caps.hasFragmentPrograms)
        return None;

    const bool hasShadowMaps = caps.supportsRenderTextureFormat[ToUnderlying(RenderTextureFormat::Depth)];
    // Screen-space shadows need a rectangular target on top of the depth format. Cubes hold packed
    // distances, so they do not depend on that format.
    return (hasShadowMaps ? Native : None) | (hasShadowMaps && caps.hasRenderToRectTexture ? Screen : None) |
           (caps.hasRenderToCubemap && caps.hasCubeMaps ? Cube : None);
}

} // namespace

void ShadowedLights::BeginRender(const Matrix4x4f& worldToCamera)
{
    const QualitySetting& quality = GetQualitySettings().GetCurrent();
    m_WorldToCamera = worldToCamera;
    m_ShadowDistance = quality.shadowDistance;
    m_Available = quality.shadows == ShadowQuality::None ? ShadowKeywordMask::None : GetLightShadowSupport();
    Clear();
}

ShadowKeywordMask ShadowedLights::GetReceivedShadows(const SceneSlot& object, int32_t queue,
                                                     ShadowKeywordMask shaderKinds) const
{
    const ShadowKeywordMask kinds = shaderKinds & m_Available;
    // The box is tested as the sphere around it, whose radius is the length of the extent: 5 for
    // an extent of (3, 4, 0).
    const bool receives = kinds != ShadowKeywordMask::None && IsOpaqueQueue(queue) && object.renderer &&
                          object.renderer->GetReceiveShadows() &&
                          !IsBeyondShadowDistance(object.worldAABB.m_Center, Magnitude(object.worldAABB.m_Extent));
    return receives ? kinds : ShadowKeywordMask::None;
}

bool ShadowedLights::AddReceiver(RenderPassEntry pass, const AABB& bounds, ShadowKeywordMask received,
                                 std::span<const ObjectLightEntry> pixelLights)
{
    // Visits the loaded lights that this pass serves, with their index in the list, or with
    // nothing for a light that does not shadow the object. The first walk adds the missing lights,
    // so the second finds them all and the list does not grow while an entry is referred to.
    const auto forEachLight = [&](auto visit) {
        for (const ObjectLightEntry& entry : pixelLights) {
            if (const Light* light = entry.light.GetIfLoaded(); light && pass.Serves(light->GetLightTextureCount()))
                visit(CastsShadows(*light, received) ? std::optional(FindOrAdd(*light)) : std::nullopt);
        }
    };

    // A first pass replaces what the picture holds, and so is one only for the light that is drawn first.
    size_t firstToDraw = SIZE_MAX;
    // A light without shadows counts as index 0, because it is drawn along with the main light.
    // Lights at 2 and 3 alone give 2, and so the first pass goes to the light at 2.
    forEachLight([&](std::optional<size_t> index) { firstToDraw = std::min(firstToDraw, index.value_or(0)); });

    const bool isFirstPass = pass.isFirstPass;
    forEachLight([&](std::optional<size_t> index) {
        if (!index)
            return;
        ShadowedLightEntry& entry = m_Entries[*index];
        entry.receiverBounds = CombineMinMaxAABB(entry.receiverBounds, MinMaxAABB::FromAABB(bounds));
        pass.isFirstPass = isFirstPass && index == firstToDraw;
        entry.passes.Add(pass);
    });
    return firstToDraw == 0;
}

const ShadowedLightEntry* ShadowedLights::Find(const Light& light, ShadowKeywordMask received) const
{
    const size_t index = HasAny(received, GetShadowKind(light.GetType())) ? FindIndex(light) : m_Count;
    return index < m_Count ? &m_Entries[index] : nullptr;
}

bool ShadowedLights::CastsShadows(const Light& light, ShadowKeywordMask received) const
{
    if (light.GetShadows().m_Type == ShadowType::None || !HasAny(received, GetShadowKind(light.GetType())))
        return false;
    // A directional light reaches everywhere, so distance cannot rule it out.
    return light.GetType() == LightType::Directional || !IsBeyondShadowDistance(light.GetPosition(), light.GetRange());
}

bool ShadowedLights::IsBeyondShadowDistance(const Vector3f& center, float radius) const
{
    // The camera looks along -z, so the negated z is the depth, and the radius takes it to the
    // sphere's nearest point. With a distance of 50, a centre at 60 is beyond it for a radius of
    // 5, but not for one of 12.
    return -m_WorldToCamera.MultiplyPoint3(center).z - radius > m_ShadowDistance;
}

size_t ShadowedLights::FindIndex(const Light& light) const
{
    size_t index = 0;
    while (index < m_Count && m_Entries[index].light.GetInstanceID() != light.GetInstanceID())
        ++index;
    return index;
}

size_t ShadowedLights::FindOrAdd(const Light& light)
{
    if (const size_t index = FindIndex(light); index < m_Count)
        return index;

    // Slots left over from earlier renders are taken first. Their old contents are still there, so
    // the light, bounds and passes must all be reset below.
    if (m_Count == m_Entries.size())
        m_Entries.emplace_back();
    ShadowedLightEntry& entry = m_Entries[m_Count];
    entry.light = PPtr<Light>(light.GetInstanceID());
    entry.receiverBounds.Init();
    entry.passes.Clear();
    return m_Count++;
}

} // namespace Vorna

#include "Runtime/Camera/LightSelection.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Intersection.h"

namespace Vorna {

namespace {

/// Keeps lights of equal importance from dividing by zero.
constexpr float kImportanceGap = 0.001f;

/// The vertex lights that the device was given last for an object, while no light has changed.
class SentVertexLights {
public:
    /// Whether the device, by its stamp, still has these lights from the last call.
    bool AreSent(std::span<const ObjectLightEntry> lights, uint64_t deviceStamp) const
    {
        return m_Stamp != 0 && deviceStamp == m_Stamp && m_LightChanges == Light::GetChangeCount() &&
               std::ranges::equal(lights, std::span(m_Lights).first(m_Count));
    }

    /// Gives the stamp for the device, 0 for lights too many to remember.
    uint64_t Remember(std::span<const ObjectLightEntry> lights)
    {
        m_Stamp = 0;
        if (lights.size() > m_Lights.size())
            return 0;
        std::ranges::copy(lights, m_Lights.begin());
        m_Count = lights.size();
        m_LightChanges = Light::GetChangeCount();
        m_Stamp = ++m_LastStamp;
        return m_Stamp;
    }

private:
    std::array<ObjectLightEntry, kMaxVertexLights> m_Lights{};
    size_t m_Count = 0;
    uint32_t m_LightChanges = 0;
    uint64_t m_Stamp = 0; ///< 0 while nothing is remembered.
    uint64_t m_LastStamp = 0;
};

bool Reaches(const ActiveLight& active, const SceneSlot& object)
{
    const Light& light = *active.light;
    if ((light.GetCullingMask() >> object.layer & 1) == 0)
        return false;
    if (light.GetType() == LightType::Directional)
        return true;
    if (!IntersectAABBAABB(active.worldBounds, object.worldAABB))
        return false;

    if (light.GetType() == LightType::Point) {
        const Vector3f position = GetWorldToObject(object).MultiplyPoint3(light.GetPosition());
        return IntersectAABBSphere(object.localAABB, {position, light.GetRange()});
    }
    return light.GetType() == LightType::Spot &&
           IntersectAABBFrustum(ExtractProjectionPlanes(light.GetWorldToSpotClipMatrix() * object.matrix),
                                object.localAABB);
}

float GetImportance(const Light& light, const Vector3f& point)
{
    const ColorRGBA color = light.GetColorAt(point);
    const float luminance =
        light.GetType() == LightType::Point ? (color.r + color.g + color.b) / 3 : GetLuminance(color);
    return std::isnan(luminance) ? 0 : light.GetImportanceFactor() * luminance;
}

/// From 0 for a light that is about to lose its place to the next, to 1 for one as important as `full`.
float Fade(float importance, float next, float full)
{
    return Clamp01((importance - next) / (full - next + kImportanceGap));
}

} // namespace

bool LightSelection::AreAllDirectional(std::span<const ActiveLight> lights)
{
    return std::ranges::all_of(
        lights, [](const ActiveLight& active) { return active.light->GetType() == LightType::Directional; });
}

ObjectLightRecord LightSelection::SelectObjectLightsAnew(const SceneSlot& object, std::span<const ActiveLight> lights,
                                                         LightLimits limits, bool usesPixelLighting)
{
    const bool areAllDirectional = AreAllDirectional(lights);
    const size_t pixelLimit = usesPixelLighting ? std::max(limits.pixelLights, 0) : 0;
    const size_t vertexLimit = limits.vertexLights;
    CollectObjectLights(object, lights);

    ObjectLightRecord record{.ambient = {}, .firstEntry = static_cast<uint32_t>(m_Entries.size())};
    const auto countEntries = [&] { return static_cast<uint32_t>(m_Entries.size()) - record.firstEntry; };
    const std::span<const Candidate> rest = AddPixelLights(pixelLimit);
    record.pixelCount = countEntries();

    // Only a surplus of lights is faded.
    const size_t fadeLimit = m_Candidates.size() > pixelLimit ? vertexLimit : rest.size() + 1;
    record.ambient = AddVertexLights(rest, fadeLimit, object.worldAABB.m_Center);
    record.vertexCount = countEntries() - record.pixelCount;

    if (!usesPixelLighting) {
        record.pixelCount = 0;
        record.vertexCount = std::min<uint32_t>(countEntries(), vertexLimit);
    }
    if (areAllDirectional)
        m_SharedRecord = {lights, object.layer, limits, usesPixelLighting, record};
    return record;
}

void LightSelection::CollectObjectLights(const SceneSlot& object, std::span<const ActiveLight> lights)
{
    m_Candidates.clear();
    for (const ActiveLight& active : lights) {
        if (!Reaches(active, object))
            continue;

        const LightRenderMode mode = active.light->GetRenderMode();
        const LightRenderClass renderClass = mode == LightRenderMode::Important      ? LightRenderClass::Pixel
                                             : mode == LightRenderMode::NotImportant ? LightRenderClass::Vertex
                                                                                     : LightRenderClass::Auto;
        m_Candidates.push_back({active.light, GetImportance(*active.light, object.worldAABB.m_Center), 1, renderClass});
    }

    if (m_Candidates.size() > 1) {
        std::ranges::sort(m_Candidates, {}, [](const Candidate& candidate) {
            return std::tuple(candidate.renderClass, -candidate.importance, candidate.light->GetInstanceID());
        });
    }
}

std::span<const LightSelection::Candidate> LightSelection::AddPixelLights(size_t limit)
{
    size_t i = 0;
    for (; i < m_Candidates.size(); ++i) {
        Candidate& candidate = m_Candidates[i];
        const bool isAuto = candidate.renderClass == LightRenderClass::Auto;
        if (candidate.renderClass == LightRenderClass::Vertex || (isAuto && i >= limit))
            break;

        const bool hasRival = i + 1 < m_Candidates.size() && m_Candidates[i + 1].renderClass == LightRenderClass::Auto;
        if (isAuto && i + 1 == limit && hasRival) {
            const float weight = GetLastPixelLightWeight(i);
            m_Entries.push_back({candidate.light, weight});
            candidate.weight = 1 - weight;
            break;
        }
        m_Entries.push_back({candidate.light, 1});
    }
    return std::span(m_Candidates).subspan(i);
}

float LightSelection::GetLastPixelLightWeight(size_t index) const
{
    const float own = m_Candidates[index].importance;
    const float next = m_Candidates[index + 1].importance;
    if (index == 0 || m_Candidates[index - 1].renderClass != LightRenderClass::Auto)
        return Fade(own, next, own + next);

    // It has its whole weight by the time that it overtakes the light before it.
    const float previous = m_Candidates[index - 1].importance;
    const float lead = previous - own;
    const float closeness = next < lead ? next / (lead + kImportanceGap) : 1;
    return Fade(own, next, Lerp(own + next, previous, closeness));
}

ColorRGBA LightSelection::AddVertexLights(std::span<const Candidate> candidates, size_t limit, const Vector3f& center)
{
    ColorRGBA ambient;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        if (i + 1 < limit) {
            m_Entries.push_back({candidate.light, candidate.weight});
        } else if (i + 1 == limit) {
            const float next = i + 1 < candidates.size() ? candidates[i + 1].importance : 0;
            const float previous = i > 0 ? candidates[i - 1].importance : candidate.importance + next;
            const float weight = Fade(candidate.importance, next, previous);
            m_Entries.push_back({candidate.light, weight});
            ambient += candidate.light->GetColorAt(center) * (1 - weight);
        } else {
            ambient += candidate.light->GetColorAt(center) * candidate.weight;
        }
    }
    return ambient;
}

namespace {

constinit SentVertexLights gSentVertexLights;

// Out of line, so that objects lit like the one before save nothing on the stack for it.
[[gnu::noinline]] void SendVertexLights(GfxDevice& device, std::span<const ObjectLightEntry> lights)
{
    int32_t index = 0;
    for (const ObjectLightEntry& entry : lights) {
        if (Light* light = entry.light.GetIfLoaded(); light && index < GetGraphicsCaps().maxLights)
            light->SetupVertexLight(index++, entry.weight);
    }
    DisableVertexLights(index);
    device.GetLightSetStamp() = gSentVertexLights.Remember(lights);
}

} // namespace

void SetupObjectVertexLights(std::span<const ObjectLightEntry> lights)
{
    // Objects drawn one after the other are mostly lit alike. The device keeps the lights, so while it still has
    // what this gave it last, and no light has changed since, there is nothing to send.
    GfxDevice& device = GetGfxDevice();
    if (!gSentVertexLights.AreSent(lights, device.GetLightSetStamp()))
        return SendVertexLights(device, lights);

    // Every light would have been switched to what it is already, and the statistics count those calls still.
    // The null device counts no light calls at all.
    if (device.GetRenderer() != RendererKind::Null)
        device.GetStats().CountRedundantLightCalls(GetGraphicsCaps().maxLights);
}

} // namespace Vorna

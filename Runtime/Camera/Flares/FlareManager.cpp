/*
 * Keeps the flares in a list sorted by handle and, for each camera that draws them, a parallel
 * list of visibilities, joined to the flares by index alone. Adding or deleting a flare must
 * therefore change the record list and all the cameras' lists together. RenderFlares moves the
 * current camera's visibilities one step towards 0 or 1, judged by a viewport test and the
 * occlusion query, and then draws the flares that are not at 0 as additive quads. A camera draws
 * nothing until AddCamera has been called for it.
 */
#include "Runtime/Camera/Flares/FlareManager.h"

#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flares/FlareOcclusion.h"
#include "Runtime/Camera/Flares/FlareQuads.h"
#include "Runtime/Camera/HiddenMaterial.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace Vorna {

namespace {

// Held by reference, because the engine may start again within one process.
constinit HiddenMaterial gMaterial(R"(Shader "__Builtin/Flare" {
    SubShader {
        Tags { "RenderType" = "Overlay" }
        ZWrite Off ZTest Always Fog { Mode Off } Cull Off Blend One One ColorMask RGB
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord0 }
        Pass {
            SetTexture [_FlareTexture] { combine previous * texture }
        }
    }
})");

constinit FlareOcclusionQuery gOcclusionQuery = nullptr;

/// Those of "Ignore Raycast": they neither hide flares nor show their own.
constexpr uint32_t kIgnoreRaycastLayers = 1u << 1;
// A full fade in takes a third of a second; at half that rate, 1.5 per second, a full fade out
// takes two thirds.
constexpr float kFadeInPerSecond = 3;
constexpr float kFadeOutShare = 0.5f;
// Solids farther away than this do not hide a directional flare.
constexpr float kDirectionalRayLength = 10000;
/// How far in front of the camera a directional flare is drawn, in near-plane distances.
constexpr float kDirectionalDepth = 2;

// A point exactly on the border counts as outside. Depth is left to the caller.
bool IsInsideViewport(const Vector3f& viewportPoint)
{
    return viewportPoint.x > 0 && viewportPoint.x < 1 && viewportPoint.y > 0 && viewportPoint.y < 1;
}

} // namespace

void SetFlareOcclusionQuery(FlareOcclusionQuery query)
{
    // Null is accepted and turns hiding off, since IsOccluded then answers false.
    gOcclusionQuery = query;
}

FlareManager& FlareManager::Get()
{
    static FlareManager manager;
    return manager;
}

int32_t FlareManager::AddFlare()
{
    // One more than the last handle keeps the list sorted, which the binary searches rely on. The
    // first handle is 1, so kNoFlare is not given out. With 1, 2 and 5 in the list the next is 6;
    // if 6 is deleted, it is given out again, so an owner must forget its handle on deletion, as
    // OwnedFlare does.
    const int32_t handle = (m_Flares.empty() ? kNoFlare : m_Flares.back().handle) + 1;
    m_Flares.push_back({.handle = handle});
    for (auto& [camera, visibility] : m_Visibility)
        visibility.push_back(0);
    return handle;
}

std::vector<FlareManager::FlareRecord>::iterator FlareManager::Find(int32_t handle)
{
    // The search gives the first handle that is not smaller, so it must still be compared: among 1
    // and 3, looking for 2 lands on 3 and counts as not found.
    const auto found = std::ranges::lower_bound(m_Flares, handle, {}, &FlareRecord::handle);
    return found != m_Flares.end() && found->handle == handle ? found : m_Flares.end();
}

void FlareManager::UpdateFlare(int32_t handle, const Flare* flare, const Vector3f& positionOrDirection,
                               bool directional, float brightness, uint32_t layerMask, const ColorRGBA& color)
{
    // The whole record is replaced but keeps its handle and index, so the order holds and a fade
    // under way goes on from its present value.
    if (const auto record = Find(handle); record != m_Flares.end())
        *record = {positionOrDirection, flare, layerMask, brightness, color, handle, directional};
}

void FlareManager::DeleteFlare(int32_t handle)
{
    const auto record = Find(handle);
    if (record == m_Flares.end())
        return;
    // Taken before the erase, which invalidates the iterator; the same index is then removed for
    // each camera.
    const auto index = record - m_Flares.begin();
    m_Flares.erase(record);
    for (auto& [camera, visibility] : m_Visibility)
        visibility.erase(visibility.begin() + index);
}

void FlareManager::AddCamera(const Camera& camera)
{
    m_Visibility[camera.GetInstanceID()].assign(m_Flares.size(), 0);
}

void FlareManager::RemoveCamera(int32_t cameraInstanceID)
{
    m_Visibility.erase(cameraInstanceID);
}

std::optional<float> FlareManager::GetVisibility(const Camera& camera, int32_t handle) const
{
    const auto entry = m_Visibility.find(camera.GetInstanceID());
    // Searched here because Find is not const and gives an iterator that allows changes.
    const auto record = std::ranges::lower_bound(m_Flares, handle, {}, &FlareRecord::handle);
    if (entry == m_Visibility.end() || record == m_Flares.end() || record->handle != handle)
        return std::nullopt;
    return entry->second[record - m_Flares.begin()];
}

bool FlareManager::IsCandidate(const Camera& camera, const FlareRecord& record) const
{
    // A direction and its mirror through the camera have the same viewport point, so this only tells the light's
    // side of the sky from the rest.
    if (record.directional)
        return IsInsideViewport(camera.WorldToViewportPoint(camera.GetPosition() + record.position));
    const Vector3f viewportPoint = camera.WorldToViewportPoint(record.position);
    return camera.GetFar() > viewportPoint.z && IsInsideViewport(viewportPoint);
}

bool FlareManager::IsOccluded(const Camera& camera, const FlareRecord& record) const
{
    if (!gOcclusionQuery)
        return false;
    const Vector3f origin = camera.GetPosition();
    const uint32_t layerMask = ~kIgnoreRaycastLayers;
    // The ray runs against the stored direction, to the side where RenderFlares places the flare.
    // The two signs must stay the same.
    if (record.directional)
        return gOcclusionQuery({origin, -record.position}, kDirectionalRayLength, layerMask);
    const Vector3f toFlare = record.position - origin;
    const float distance = Magnitude(toFlare);
    // A camera exactly at the flare has no direction to test, so the flare counts as unhidden and
    // the division by zero is not reached. The ray ends at the flare, so what lies behind it does
    // not matter.
    return distance > 0 && gOcclusionQuery({origin, toFlare / distance}, distance, layerMask);
}

void FlareManager::UpdateVisibility(const Camera& camera, std::vector<float>& visibility) const
{
    // With a delta time of 0.02 s the steps are 0.06 up and 0.03 down.
    const float fadeIn = GetTimeManager().GetDeltaTime() * kFadeInPerSecond;
    const float fadeOut = fadeIn * kFadeOutShare;
    for (size_t i = 0; i < m_Flares.size(); ++i) {
        const FlareRecord& record = m_Flares[i];
        // A flare that was never on another layer stays at the 0 it started with.
        if ((record.layerMask & ~kIgnoreRaycastLayers) == 0)
            continue;
        // The viewport test comes first, so that rays are cast only for flares on the screen.
        const float target = IsCandidate(camera, record) && !IsOccluded(camera, record) ? 1 : 0;
        float& value = visibility[i];
        // Clamping makes a fade end at exactly 0 or 1; RenderFlares skips a flare only at exactly
        // 0.
        if (target > value)
            value = std::min(value + fadeIn, 1.0f);
        else if (target < value)
            value = std::max(value - fadeOut, 0.0f);
    }
}

namespace {

/// Draws all elements of one flare at once, with the pass that is set.
void DrawFlare(Flare& flare, const Vector3f& point, float intensity, const ColorRGBA& lightColor)
{
    const Vector2f inset = flare.GetTexelInset();
    if (flare.GetUseFog()) {
        if (const RenderSettings* settings = FindManager<RenderSettings>())
            intensity *= 1 - settings->CalcFogFactor(point.z);
    }

    // The cap keeps the vertex count within 32 bits: at most 536870911 * 4 = 2147483644.
    const std::span elements(flare.GetElements());
    // The buffer refuses a chunk beyond its room, and the flare is then left out.
    const int32_t vertexCount = static_cast<int32_t>(std::min<size_t>(elements.size(), INT32_MAX / 4)) * 4;
    DynamicVBO& buffer = GetGfxDevice().GetDynamicVBO();
    const std::optional<ChunkMemory> chunk =
        buffer.GetChunk(ColoredVertex::kChannels, vertexCount, 0, ChunkPrimitive::Quads);
    if (!chunk)
        return;

    static_assert(std::is_trivially_copyable_v<ColoredVertex>);
    const std::span vertices(reinterpret_cast<ColoredVertex*>(chunk->vertices.data()),
                             chunk->vertices.size() / sizeof(ColoredVertex));
    WriteFlareQuads(elements, {point, intensity, lightColor, flare.GetTextureLayout(), inset}, vertices);
    buffer.ReleaseChunk(vertexCount, 0);
    DrawChunkWithCurrentPass();
}

} // namespace

void FlareManager::RenderFlares(Shader* replacementShader, const std::string& replacementTag)
{
    static const FastPropertyName kFlareTexture("_FlareTexture");

    Camera* camera = GetRenderManager().GetCurrentCamera();
    const auto entry = camera ? m_Visibility.find(camera->GetInstanceID()) : m_Visibility.end();
    if (entry == m_Visibility.end())
        return;
    Material& material = gMaterial.Get();
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material.GetShader(), replacementShader, replacementTag);
    // Leaving here, as above, also skips the fade step, so the visibilities stay as they were.
    if (!shader)
        return;

    VORNA_PROFILE("Flare.Render", Render);
    std::vector<float>& visibility = entry->second;
    UpdateVisibility(*camera, visibility);

    GfxDevice& device = GetGfxDevice();
    // The points are already in camera space. Once pushed, the matrix must be popped, so the loop
    // below is left by break and not by return.
    device.PushWorldMatrix();
    device.LoadIdentityWorld();
    device.SetGlobalPolygonOffset({});
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    bool isPassSet = false;
    const Texture* boundTexture = nullptr;
    for (size_t i = 0; i < m_Flares.size(); ++i) {
        const FlareRecord& record = m_Flares[i];
        if (visibility[i] == 0)
            continue;
        Flare* flare = record.flare;
        if (!flare)
            continue;

        // Only the rotation applies to a direction, so moving the camera does not shift the flare.
        // With a unit direction and a near plane at 0.3 the point lies 0.6 away; quads grow with
        // depth, so this does not alter their size on the screen.
        const Vector3f point =
            record.directional
                ? worldToCamera.MultiplyVector3(-record.position * (kDirectionalDepth * camera->GetNear()))
                : worldToCamera.MultiplyPoint3(record.position);
        Texture* texture = flare->GetTexture();
        // The pass is set once, for the first flare drawn; later ones change only the texture, and
        // only when it differs.
        if (!isPassSet) {
            material.SetTexture(kFlareTexture, texture);
            if (!material.SetPassWithShader(0, *shader, subShaderIndex))
                break;
            isPassSet = true;
            boundTexture = texture;
        } else if (texture && texture != boundTexture) {
            device.SetTexture(0, texture->GetTextureID(), texture->GetDimension(), KeepCache::No);
            boundTexture = texture;
        }
        DrawFlare(*flare, point, record.brightness * visibility[i], record.color);
    }
    device.PopWorldMatrix();
}

} // namespace Vorna

/*
 * Keeps the halos of a scene as records and draws those that a camera sees as one triangle strip.
 * Owners add, update and delete records by handle, while the render manager calls RenderBefore
 * through a hook. There WriteChunk turns the records into vertices in camera space, which are
 * drawn with an identity world matrix. The hook is added once, on loading or at the first AddHalo
 * that finds a render manager.
 */
#include "Runtime/Camera/Halos/HaloManager.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ColoredVertex.h"
#include "Runtime/Camera/HiddenMaterial.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace Vorna {

VORNA_REGISTER_CLASS(HaloManager);

namespace {

// The blend adds a glow without passing white: 0.5 over 0.5 gives 0.5 * (1 - 0.5) + 0.5 = 0.75.
// Black fog dims a distant glow, where colored fog would be added to the picture.
constinit HiddenMaterial gMaterial(R"(Shader "__Builtin/Halo" {
    SubShader {
        Tags { "RenderType" = "Overlay" }
        ZWrite Off Cull Off Fog { Color (0, 0, 0, 0) } Blend OneMinusDstColor One AlphaTest Greater 0 ColorMask RGB
        Pass {
            BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord0 }
            SetTexture [_HaloFalloff] { combine primary * texture alpha, texture alpha }
        }
    }
})");

/// The tip of a flat cone that points at the camera, so that a halo shows in front of what it surrounds.
constexpr Vector3f kTip{0, 0, 0.333f};

/// In radii. The doubled tips at its ends join one halo's strip to the next without a visible triangle.
constexpr Vector3f kStrip[] = {
    kTip,      kTip, {-1, 0, 0}, kTip, {-1, -1, 0}, kTip, {0, -1, 0}, kTip, {1, -1, 0}, kTip, {1, 0, 0}, kTip,
    {1, 1, 0}, kTip, {0, 1, 0},  kTip, {-1, 1, 0},  kTip, {-1, 0, 0}, kTip, kTip,
};
constexpr int32_t kVerticesPerHalo = std::size(kStrip);
// With 21 vertices each this is 65535 / 21 = 3120 halos. Records after those are not drawn.
constexpr size_t kMaxDrawnHalos = UINT16_MAX / kVerticesPerHalo;

/// It fades out between two radii from the camera and one.
ColorRGBA32 FadeWithDistance(ColorRGBA32 color, float distance, float size)
{
    // Also keeps a size of zero away from the division below.
    if (distance >= 2 * size)
        return color;
    // Runs from 0 at one radius to 255 at two. For size 5 at distance 8 it is 408 - 255 = 153,
    // which takes a channel of 200 to 119. The distance must not be below the size, or the share
    // turns negative; WriteChunk sees to that.
    const int32_t share = RoundfToInt(255 * distance / size - 255);
    const auto fade = [share](uint8_t channel) { return static_cast<uint8_t>(channel * share / 256); };
    return {fade(color.r), fade(color.g), fade(color.b), fade(color.a)};
}

// The texture spans the strip's square: x and y from -1 to 1 become coordinates from 0 to 1, with
// the tip at 0.5.
void WriteStrip(const Vector3f& center, float size, ColorRGBA32 color, std::byte* out)
{
    for (const Vector3f& point : kStrip) {
        const ColoredVertex vertex{center + point * size, color, {point.x * 0.5f + 0.5f, point.y * 0.5f + 0.5f}};
        std::memcpy(out, &vertex, sizeof vertex);
        out += sizeof vertex;
    }
}

} // namespace

HaloManager::~HaloManager()
{
    // The render manager may already have ended when this one does.
    if (RenderManager* manager = m_HasJoined ? FindManager<RenderManager>() : nullptr)
        manager->RemoveRenderHook(*this);
}

void HaloManager::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    JoinRenderManager();
}

void HaloManager::JoinRenderManager()
{
    // The flag is set only once a manager has been found, so a failed attempt is repeated by the
    // next AddHalo.
    if (RenderManager* manager = FindManager<RenderManager>(); manager && !std::exchange(m_HasJoined, true))
        manager->AddRenderHook(*this, ShadeLang::kTransparentQueue);
}

int32_t HaloManager::AddHalo()
{
    JoinRenderManager();
    // One above the last keeps the list sorted, as Find's binary search requires. Deleting the
    // last record frees its number: after 1, 2, 3 without 3, the next is 3 again, so an owner must
    // forget a handle it has deleted.
    const int32_t handle = (m_Halos.empty() ? kNoHalo : m_Halos.back().handle) + 1;
    m_Halos.push_back({.handle = handle});
    return handle;
}

std::vector<HaloManager::HaloRecord>::iterator HaloManager::Find(int32_t handle)
{
    const auto found = std::ranges::lower_bound(m_Halos, handle, {}, &HaloRecord::handle);
    return found != m_Halos.end() && found->handle == handle ? found : m_Halos.end();
}

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size,
                             uint32_t layerMask)
{
    if (const auto halo = Find(handle); halo != m_Halos.end())
        *halo = {position, color, size, handle, layerMask};
}

void HaloManager::DeleteHalo(int32_t handle)
{
    if (const auto halo = Find(handle); halo != m_Halos.end())
        m_Halos.erase(halo);
}

void HaloManager::RenderBefore(int32_t, const ShaderReplacement& replacement)
{
    if (m_Halos.empty())
        return;
    Material& material = gMaterial.Get();
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material.GetShader(), replacement.shader, replacement.tag);
    // Under a replacement that offers nothing for this material, the halos are left out.
    if (!shader)
        return;

    VORNA_PROFILE("Halo.Render", Render);
    if (!WriteChunk())
        return;

    GfxDevice& device = GetGfxDevice();
    device.PushWorldMatrix();
    // The vertices are in camera space already, so the view must not be applied to them again.
    device.LoadIdentityWorld();
    device.SetGlobalPolygonOffset({});
    if (material.SetPassWithShader(0, *shader, subShaderIndex))
        DrawChunkWithCurrentPass();
    device.PopWorldMatrix();
}

/// In the space of the current camera.
bool HaloManager::WriteChunk() const
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (!camera)
        return false;

    const std::span halos = std::span(m_Halos).first(std::min(m_Halos.size(), kMaxDrawnHalos));
    DynamicVBO& buffer = GetGfxDevice().GetDynamicVBO();
    // Room is taken for every candidate, before it is known which are visible.
    const std::optional<ChunkMemory> chunk =
        buffer.GetChunk(ColoredVertex::kChannels, static_cast<int32_t>(halos.size()) * kVerticesPerHalo, 0,
                        ChunkPrimitive::TriangleStrip);
    if (!chunk)
        return false;

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    int32_t vertexCount = 0;
    for (const HaloRecord& halo : halos) {
        const Vector3f center = worldToCamera.MultiplyPoint3(halo.position);
        // The camera looks along negative z, so this is positive in front of it.
        const float distance = -center.z;
        // Drops halos behind the camera and those whose radius reaches it. Nothing pops, since the
        // fade has come down to zero at that distance.
        if (distance >= halo.size && (halo.layerMask & camera->GetCullingMask()) != 0) {
            const ColorRGBA32 color = ToVertexColor(FadeWithDistance(halo.color, distance, halo.size));
            WriteStrip(center, halo.size, color, &chunk->vertices[vertexCount * sizeof(ColoredVertex)]);
            vertexCount += kVerticesPerHalo;
        }
    }
    // Hands back the count really written, which is zero if all were culled.
    buffer.ReleaseChunk(vertexCount, 0);
    return true;
}

} // namespace Vorna

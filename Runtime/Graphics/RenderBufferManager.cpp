/*
 * Keeps two lists, textures on loan and textures waiting for reuse, and moves a texture between
 * them as it is taken and returned. Requests are first turned into sides in pixels, which makes
 * them comparable. Waiting textures age by a counter that the garbage collection advances.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenView.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

constexpr uint32_t kFramesToKeep = 5;

std::optional<RenderBufferManager> gRenderBufferManager;

// A positive side passes through as it is. For a camera 1001 wide, a half gives 500, a third 334
// and a quarter 250.
int32_t ResolveSide(int32_t side, float cameraSide)
{
    const int32_t full = RoundfToInt(cameraSide);
    switch (side) {
    case TempBufferDescription::kFullSize: return full;
    case TempBufferDescription::kHalfSize: return full >> 1;
    case TempBufferDescription::kThirdSize: return RoundProductToInt(static_cast<float>(full), 1.0f / 3.0f);
    case TempBufferDescription::kQuarterSize: return full >> 2;
    default: return side;
    }
}

bool ResolveSize(TempBufferDescription& description)
{
    const bool isAbsolute = description.width > 0 && description.height > 0;
    if (description.isCubemap)
        return isAbsolute && description.width == description.height &&
               AreSidesPowersOfTwo(description.width, description.height);
    if (isAbsolute)
        return true;

    // Sides may be mixed: 256 by kHalfSize under a camera 600 high gives 256 by 300.
    const std::optional<Rectf> camera = GetScreenView() ? GetScreenView()->GetCurrentCameraPixelRect() : std::nullopt;
    if (!camera)
        return false;
    description.width = ResolveSide(description.width, camera->width);
    description.height = ResolveSide(description.height, camera->height);
    return true;
}

TempBufferDescription Describe(const RenderTexture& texture)
{
    // Follows the order of the fields in TempBufferDescription; swapping width and height would
    // still compile, but break the reuse.
    return {texture.GetDataWidth(),   texture.GetDataHeight(), texture.GetDepthFormat(),
            texture.GetColorFormat(), texture.IsCubemap(),     texture.IsPowerOfTwo()};
}

} // namespace

RenderTexture* RenderBufferManager::GetTempBuffer(TempBufferDescription description)
{
    if (!ResolveSize(description))
        return nullptr;
    // The sides are in pixels by now, so half of an 800 by 600 camera can reuse a buffer asked for
    // as 400 by 300.
    RenderTexture* texture = TakeFreeBuffer(description);
    if (!texture)
        texture = CreateBuffer(description);
    m_Taken.push_back(texture);
    return texture;
}

RenderTexture* RenderBufferManager::TakeFreeBuffer(const TempBufferDescription& description)
{
    for (auto buffer = m_Free.begin(); buffer != m_Free.end(); ++buffer) {
        // A texture destroyed in the meantime is passed over, and its entry stays until it has
        // aged.
        RenderTexture* texture = buffer->texture.GetIfLoaded();
        if (texture && Describe(*texture) == description) {
            m_Free.erase(buffer);
            return texture;
        }
    }
    return nullptr;
}

RenderTexture* RenderBufferManager::CreateBuffer(const TempBufferDescription& description)
{
    // The setters for the formats and the cube map mode refuse once the device's resource exists,
    // so the texture is set up and returned uncreated.
    RenderTexture* texture = CreateObject<RenderTexture>();
    texture->SetIsPowerOfTwo(description.isPowerOfTwo);
    texture->SetHideFlags(HideFlags::DontSave);
    texture->SetName(FormatString("TempBuffer %d", ++m_CreatedCount));
    texture->SetWidth(description.width);
    texture->SetHeight(description.height);
    texture->SetColorFormat(description.colorFormat);
    texture->SetDepthFormat(description.depthFormat);
    texture->SetIsCubemap(description.isCubemap);
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (!texture)
        return;
    if (std::erase(m_Taken, PPtr<RenderTexture>(texture)) > 0)
        m_Free.push_back({texture, m_Frame});
    else
        LogError("Attempting to release RenderTexture that were not gotten as a temp buffer", texture);
}

void RenderBufferManager::GarbageCollectTemporary()
{
    ++m_Frame;
    // Entries are in order of release, so the first one still young ends the search. A texture
    // released at frame 10 is kept at 15 and destroyed at 16. The unsigned difference stays right
    // when the counter wraps.
    while (!m_Free.empty() && m_Frame - m_Free.front().releaseFrame > kFramesToKeep) {
        VORNA_PROFILE("RenderTexture.GarbageCollectTemporary", Render);
        RenderTexture* texture = m_Free.front().texture.GetIfLoaded();
        m_Free.erase(m_Free.begin());
        DestroyObject(texture);
    }
}

void RenderBufferManager::Cleanup()
{
    // Both loops empty their list before they destroy its first texture.
    for (const PPtr<RenderTexture> texture : std::exchange(m_Taken, {}))
        DestroyObject(texture.GetIfLoaded());
    for (const FreeBuffer& buffer : std::exchange(m_Free, {}))
        DestroyObject(buffer.texture.GetIfLoaded());
}

ScopedTempBuffer::ScopedTempBuffer(const TempBufferDescription& description)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(description);
    // The manager may hand out a texture without a resource; one that cannot get it goes straight
    // back.
    if (texture && (texture->IsCreated() || texture->Create()))
        m_Texture = texture;
    else
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

ScopedTempBuffer::~ScopedTempBuffer()
{
    if (RenderTexture* texture = Get())
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

RenderTexture* ScopedTempBuffer::Get() const
{
    return m_Texture.GetIfLoaded();
}

void InitializeRenderBufferManager()
{
    gRenderBufferManager.emplace();
}

void CleanupRenderBufferManager()
{
    gRenderBufferManager.reset();
}

RenderBufferManager& GetRenderBufferManager()
{
    // May be called only between InitializeRenderBufferManager and CleanupRenderBufferManager;
    // outside them there is no object to refer to.
    return *gRenderBufferManager;
}

} // namespace Vorna

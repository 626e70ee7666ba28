/*
 * Renders the scene around the camera once for each face asked for. Both public entry points check
 * the target and the device, then hand over to `RenderCubeFaces`, which lends the camera a cube
 * face's target, viewport and lens and puts its own back afterwards. A render texture is drawn
 * into directly, while a `Cubemap` is filled from a temporary texture that a callback reads back
 * after each face. Scripts run during the renders and may destroy the camera or the targets, so
 * handles are asked before the work goes on.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapFaceView.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderState.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"

// All that lies around a camera, as the six faces of a cube map.

namespace Vorna {

namespace {

// Lets a caller log and fail in one statement. Missing device support returns a plain false
// instead, without a log entry.
bool Refuse(std::string_view reason)
{
    LogError(reason);
    return false;
}

} // namespace

bool Camera::RenderToCubemap(RenderTexture* cube, uint32_t faceMask)
{
    VORNA_PROFILE("Camera.Render", Render);
    if (!cube || !cube->IsCubemap())
        return Refuse("Render texture must be a cubemap");
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasCubeMaps || !RenderTexture::IsEnabled() || !caps.hasRenderToCubemap || caps.noRenderToCubemap)
        return false;

    return RenderCubeFaces(cube, faceMask, [](CubemapFace) {});
}

bool Camera::RenderToCubemapTexture(Cubemap* cubemap, uint32_t faceMask)
{
    VORNA_PROFILE("Camera.Render", Render);
    if (!cubemap)
        return Refuse("Cubemap is null");
    if (cubemap->GetTextureFormat() != TextureFormat::ARGB32 && cubemap->GetTextureFormat() != TextureFormat::RGB24)
        return Refuse("Unsupported cubemap format - needs to be ARGB32 or RGB24");
    if (!GetGraphicsCaps().hasCubeMaps || !RenderTexture::IsEnabled())
        return false;

    const int32_t size = cubemap->GetDataWidth();
    // This one texture takes the faces in turn, so each has to be read back before the next
    // overwrites it.
    const ScopedTempBuffer target(
        {.width = size, .height = size, .depthFormat = DepthBufferFormat::Depth16, .isPowerOfTwo = true});
    if (!target)
        return Refuse("Error while rendering to cubemap - failed to get temporary render texture");

    const LazyPtr<Cubemap> survivor(cubemap);
    const bool isRendered = RenderCubeFaces(target.Get(), faceMask, [&](CubemapFace face) {
        const bool flip = GetGfxDevice().GetInvertProjectionMatrix();
        if (survivor.GetIfResolved())
            cubemap->ReadPixels(ToUnderlying(face), {0, 0, size, size}, 0, 0,
                                flip ? ReadPixelsFlags::Flip : ReadPixelsFlags::None);
    });
    // Uploads once, after the last face. This is reached even if the camera died on the way, since
    // `RenderCubeFaces` still returns true then.
    if (isRendered && survivor.GetIfResolved())
        cubemap->Apply();
    return isRendered;
}

bool Camera::RenderCubeFaces(RenderTexture* texture, uint32_t faceMask,
                             const std::function<void(CubemapFace)>& onFaceRendered)
{
    if (!m_Culler->CheckNotDrawing() || (!texture->IsCreated() && !texture->Create()))
        return false;

    // Both handles are made before `UpdateAllRenderers`, after which the camera may be gone and no
    // member may be touched unasked.
    const PPtr<RenderTexture> target(texture);
    const LazyPtr<Camera> self(this);
    Renderer::UpdateAllRenderers();
    if (!self.GetIfResolved())
        return false;

    const RenderState interrupted = SaveRenderState();
    const PPtr<RenderTexture> ownTarget = std::exchange(m_Settings.targetTexture, target);
    const Rectf ownViewport = std::exchange(m_Settings.viewport, {0, 0, 1, 1});
    // Read once, so that the views share one centre even if a script moves the camera between
    // faces.
    const Vector3f position = GetPosition();
    SetProjectionMatrix(Matrix4x4f().SetPerspective(kCubemapFaceFieldOfView, 1, GetNear(), GetFar()));

    for (int32_t face = 0; face < kCubemapFaceCount && self.GetIfResolved() && target.IsValid(); ++face) {
        // A mask of 5 (binary 101) renders faces 0 and 2; bits above the sixth are ignored.
        if ((faceMask >> face & 1) == 0)
            continue;
        // `ActivateRenderTarget` reads this when the target is a cube map.
        m_CubeFace = static_cast<CubemapFace>(face);
        GetRenderManager().SetCurrentCamera(this);
        // The faces are mirror images.
        GetGfxDevice().SetUserBackfaceMode(true);
        // Must precede `Cull`, which takes its volume from this view and the projection set above.
        SetWorldToCameraMatrix(GetCubemapFaceView(face, position));
        Cull(true);
        if (self.GetIfResolved())
            Render(RenderFlags::EvenIfDisabled | RenderFlags::SetTarget | RenderFlags::NoImageFilters);
        onFaceRendered(static_cast<CubemapFace>(face));
    }

    if (self.GetIfResolved()) {
        ResetWorldToCameraMatrix();
        ResetProjectionMatrix();
        // `Render` leaves the current target on the borrowed texture, so that is put back along
        // with the target itself.
        m_Settings.currentRenderTarget = m_Settings.targetTexture = ownTarget;
        m_Settings.viewport = ownViewport;
    }
    // Needs no camera, so it also runs when a script has destroyed this one.
    RestoreRenderState(interrupted);
    GetGfxDevice().SetUserBackfaceMode(false);
    return true;
}

} // namespace Vorna

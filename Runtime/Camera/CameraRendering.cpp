/*
 * `Cull` finds what is visible and `Render` draws that list later; `StandaloneRender` does both in
 * one go and normally restores the device state. `Render` makes the depth texture, then sets up,
 * runs hooks, clears, draws and filters in `RenderThroughFilters`, and ends with the GUI layer.
 * Scripts and hooks may destroy the camera on the way, so a `LazyPtr` is asked after such steps,
 * and a false result means that no member may be touched. `m_FilterChain` points to a chain on the
 * stack of the innermost render and helps to decide where the picture goes.
 */
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/ImageEffects/FilterChain.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderState.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ScreenElements/GUILayer.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/TerrainCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ClearRenderTarget.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"

// The way of a camera through a frame: culling, setting up, clearing and drawing.

namespace Vorna {

namespace {

// `Clear` handles `Skybox` before it asks, so the default serves `Nothing`.
ClearBuffers ClearFlagsToBuffers(CameraClearFlags flags)
{
    switch (flags) {
    case CameraClearFlags::SolidColor: return ClearBuffers::ColorAndDepth;
    case CameraClearFlags::DepthOnly: return ClearBuffers::Depth;
    default: return ClearBuffers::None;
    }
}

/// What to clear before the sky is drawn. Old hardware saves the fill rate, and lets the sky write the depth.
ClearBuffers GetBuffersToClearForSky()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.cameraWorkaround)
        return ClearBuffers::ColorAndDepth;
    return caps.hasAdvancedCombining ? ClearBuffers::Depth : ClearBuffers::None;
}

} // namespace

void Camera::Cull(bool evenIfDisabled)
{
    VORNA_PROFILE("Culling", Render);
    // Keeps the culler alive should a hook or `OnPreCull` destroy the camera.
    const std::shared_ptr<Culler> culler = m_Culler;
    if (!IsViewportValid() || !culler->CheckNotDrawing())
        return;

    const ScopedRenderDepth rendering;
    const LazyPtr<Camera> self(this);
    GetRenderManager().RunHooksBeforeCull();
    if (self.GetIfResolved())
        SendMessageAny(MessageID::OnPreCull);
    if (self.GetIfResolved() && GetCullingMask() != 0)
        CullAllTerrains(GetCullingMask());

    // Outside the check on the camera, so that the objects of the previous cull are hidden even if
    // the camera is now disabled or gone.
    culler->HideVisibleList();
    // The matrix and mask are read only now, so changes made in `OnPreCull` count for this cull.
    if (self.GetIfResolved() && (evenIfDisabled || (IsActive() && GetEnabled())))
        culler->Cull(CullingVolume(GetWorldToClipMatrix(), GetCullingMask(), CalculateLayerCullDistances()));
}

LayerDistances Camera::CalculateLayerCullDistances() const
{
    LayerDistances farOffsets;
    // With the far plane at 1000, a distance of 300 becomes -700, while 0 stays 0 and so means the
    // far plane itself.
    std::ranges::transform(m_LayerCullDistances, farOffsets.begin(),
                           [this](float distance) { return distance == 0 ? 0 : distance - GetFar(); });
    return farOffsets;
}

VisibleList Camera::GetVisibleList() const
{
    return m_Culler->GetVisibleList();
}

void Camera::Render(RenderFlags flags, const ShaderReplacement& explicitReplacement)
{
    if (!IsViewportValid() || !m_Culler->CheckNotDrawing())
        return;

    // A copy, because scripts may change the camera's own.
    const bool isExplicit = explicitReplacement.shader.IsValid();
    const ShaderReplacement replacement = isExplicit ? explicitReplacement : m_Settings.replacement;

    const ScopedRenderDepth rendering;
    const LazyPtr<Camera> self(this);
    UpdateVelocity();
    GetRenderManager().SetCurrentCamera(this);
    const ScopedTempBuffer depthTexture = UpdateDepthTexture();
    if (!self.GetIfResolved() || !RenderThroughFilters(flags, isExplicit, replacement))
        return;

    // The filters may have drawn through a texture of their own; from here on the picture is in
    // the real target, which the GUI layer draws over.
    m_Settings.currentRenderTarget = m_Settings.targetTexture;
    // Only a replacement passed by the caller reaches the GUI layer; the camera's own does not.
    if (IsToFinishRender(flags))
        RenderGUILayer(isExplicit ? replacement : ShaderReplacement{});
    if (self.GetIfResolved())
        ClearIntermediateRenderers(GetIntermediateRenderers());
}

bool Camera::RenderThroughFilters(RenderFlags flags, bool isExplicit, const ShaderReplacement& replacement)
{
    FilterChain chain;
    if (!isExplicit && !HasAny(flags, RenderFlags::NoImageFilters))
        chain.PrepareTargets(m_ImageFilters, GetTargetTexture());

    const LazyPtr<Camera> self(this);
    // The chain is installed even when it was not prepared, so a nested render of this camera does
    // not use the outer one's chain. It is a local, so the old pointer must be put back before
    // this method ends.
    FilterChain* const interrupted = std::exchange(m_FilterChain, &chain);
    SetupRender(flags);
    // Each step gives false once the camera is gone, which stops the ones after it. If a script
    // has merely disabled the camera, the later hooks and the filters are skipped, but the method
    // still returns true.
    if (RenderHooksBefore(replacement) && DoRender(!isExplicit, replacement) && IsToFinishRender(flags) &&
        RenderHooksAfter(replacement)) {
        // Must come before the chain runs: if the scene was drawn to the screen, the filters have
        // no input until it is copied.
        CopyScreenToFilterTarget();
        chain.RenderFilterChain(m_Settings.targetTexture);
    }

    if (!self.GetIfResolved())
        return false;
    m_FilterChain = interrupted;
    return true;
}

void Camera::RenderGUILayer(const ShaderReplacement& replacement)
{
    if (GUILayer* layer = QueryComponent<GUILayer>(); layer && layer->GetEnabled())
        layer->RenderAfter(replacement);
}

void Camera::StandaloneRender(RenderFlags flags, const ShaderReplacement& replacement)
{
    VORNA_PROFILE("Camera.Render", Render);
    if (!m_Culler->CheckNotDrawing())
        return;

    const LazyPtr<Camera> self(this);
    Renderer::UpdateAllRenderers();
    if (!self.GetIfResolved())
        return;

    // Stays empty with `DontRestore`. Being a local, it can be restored even after the camera has
    // died.
    const std::optional<RenderState> interrupted =
        HasAny(flags, RenderFlags::DontRestore) ? std::nullopt : std::optional(SaveRenderState());
    GetRenderManager().SetCurrentCamera(this);
    WindowSizeHasChanged();
    Cull(true);
    if (self.GetIfResolved())
        Render(flags | RenderFlags::EvenIfDisabled, replacement);
    if (interrupted)
        RestoreRenderState(*interrupted);
}

void Camera::StandaloneSetup()
{
    GetRenderManager().SetCurrentCamera(this);
    SetupRender(RenderFlags::EvenIfDisabled | RenderFlags::SetTarget);
}

void Camera::UpdateVelocity()
{
    const Vector3f position = GetPosition();
    // A move of 0.5 units in a frame of 0.02 seconds gives 0.5 * 50 = 25 units per second. A
    // second render from the same place gives zero.
    m_Settings.velocity = (position - m_Settings.lastPosition) * GetTimeManager().GetInvDeltaTime();
    m_Settings.lastPosition = position;
}

void Camera::SetupRender(RenderFlags flags)
{
    // Comes first because `ActivateRenderTarget` and its viewport depend on the target chosen
    // here.
    ChooseRenderTarget();
    GetRenderManager().SetCurrentCameraRect(RectfToRectInt(GetPixelRect()));
    if (HasAny(flags, RenderFlags::SetTarget))
        ActivateRenderTarget();

    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetWorldMatrix(GetWorldToCameraMatrix());
    SetShaderGlobals();
}

/// A filter's texture would have neither the screen's anti-aliasing, nor what earlier cameras have left there.
bool Camera::MustDrawToScreen() const
{
    const bool isAntiAliased = GetGraphicsCaps().hasMultiSample && GetQualitySettings().GetCurrent().antiAliasing > 1;
    const bool clearsColor =
        GetClearFlags() == CameraClearFlags::Skybox || GetClearFlags() == CameraClearFlags::SolidColor;
    // A camera with a texture never needs the screen. Without one, `antiAliasing` of 4 on
    // multisampling hardware gives true for any clear flags, while 1 gives true only for
    // `DepthOnly` and `Nothing`.
    return !GetTargetTexture() && (isAntiAliased || !clearsColor);
}

void Camera::ChooseRenderTarget()
{
    RenderTexture* target = GetTargetTexture();
    if (m_FilterChain && !MustDrawToScreen())
        target = m_FilterChain->GetTarget(0, target);
    // `CopyScreenToFilterTarget` may mark a texture as upside down; one that is drawn into
    // directly must not carry that mark.
    if (target)
        target->SetUpsideDown(false);
    m_Settings.currentRenderTarget = target;
}

RenderTexture* Camera::CopyScreenToFilterTarget()
{
    // Null outside a filtered render, and also when the scene already went into a texture, as
    // there is nothing to copy then.
    RenderTexture* texture = m_FilterChain && MustDrawToScreen() ? m_FilterChain->GetTarget(0, nullptr) : nullptr;
    if (texture) {
        texture->GrabPixels(RectfToRectInt(GetPixelRect()));
        texture->SetUpsideDown(!GetGfxDevice().HasGLStyleRenderTargetOrigin());
    }
    return texture;
}

bool Camera::IsFilteringToScreen() const
{
    return m_FilterChain && m_FilterChain->IsRunning() && !GetTargetTexture();
}

void Camera::ActivateRenderTarget()
{
    RenderTexture* target = m_Settings.currentRenderTarget;
    // A null target selects the screen. The face matters only for a cube map, and
    // `RenderCubeFaces` sets it.
    RenderTexture::SetActive(target, target && target->IsCubemap() ? m_CubeFace : CubemapFace::Unknown);
    SetDeviceViewport(GetRenderTargetViewportRect());
}

bool Camera::RenderHooksBefore(const ShaderReplacement& replacement)
{
    const LazyPtr<Camera> self(this);
    // Runs from the last hook to the first, while `RenderHooksAfter` goes from first to last. The
    // list is a member, so the camera must be checked before the next step of the cursor.
    auto cursor = m_RenderLayerHooks.AfterLast();
    while (CameraRenderHook* hook = m_RenderLayerHooks.Previous(cursor)) {
        hook->RenderBefore(replacement);
        if (!self.GetIfResolved())
            return false;
    }
    return true;
}

bool Camera::RenderHooksAfter(const ShaderReplacement& replacement)
{
    const LazyPtr<Camera> self(this);
    auto cursor = m_RenderLayerHooks.BeforeFirst();
    while (CameraRenderHook* hook = m_RenderLayerHooks.Next(cursor)) {
        hook->RenderAfter(replacement);
        if (!self.GetIfResolved())
            return false;
    }
    return true;
}

bool Camera::DoRender(bool sendMessages, const ShaderReplacement& replacement)
{
    VORNA_PROFILE("Drawing", Render);
    const LazyPtr<Camera> self(this);
    if (sendMessages)
        SendMessageAny(MessageID::OnPreRender);
    if (self.GetIfResolved())
        Clear(replacement);
    if (self.GetIfResolved())
        DrawVisibleList(replacement);
    if (self.GetIfResolved() && sendMessages)
        SendMessageAny(MessageID::OnPostRender);
    return self.GetIfResolved();
}

void Camera::DrawVisibleList(const ShaderReplacement& replacement)
{
    if (!m_RenderLoop)
        m_RenderLoop = std::make_shared<ForwardRenderLoop>();

    // Copies of both pointers keep the loop and the culler alive until drawing is over, whatever
    // scripts do to the camera.
    const std::shared_ptr<ForwardRenderLoop> loop = m_RenderLoop;
    std::shared_ptr(m_Culler)->DrawVisibleList([&](VisibleList list) { loop->Render(*this, list, replacement); });
    ShadeLang::RunPassEndCallback();
    GetGfxDevice().SetOddNegativeScale(false);
}

void Camera::Clear(const ShaderReplacement& replacement)
{
    if (GetClearFlags() != CameraClearFlags::Skybox)
        return ClearBuffers(ClearFlagsToBuffers(GetClearFlags()));

    Material* sky = GetSkyboxMaterial();
    if (!sky)
        return ClearBuffers(ClearBuffers::ColorAndDepth);

    // Inside the class the bare name finds the method, so the type needs its namespace here.
    // Before `::` functions are ignored, which is why `ClearBuffers::None` works without it.
    const Vorna::ClearBuffers buffers = GetBuffersToClearForSky();
    ClearBuffers(buffers);
    Skybox::RenderSkybox(sky, buffers == ClearBuffers::None, replacement);
}

void Camera::ClearBuffers(Vorna::ClearBuffers buffers)
{
    if (buffers == ClearBuffers::None)
        return;

    GfxDevice& device = GetGfxDevice();
    // Confines the clear to the viewport, so that what other cameras drew elsewhere in the target
    // survives. It is switched off again below, or later drawing would be clipped too.
    device.SetScissorEnabled(true);
    device.SetScissorRect(FlipScreenRectIfNeeded(RectfToRectInt(GetRenderTargetViewportRect())));
    ClearRenderTarget(buffers, GetBackgroundColor());
    device.SetScissorEnabled(false);
}

} // namespace Vorna

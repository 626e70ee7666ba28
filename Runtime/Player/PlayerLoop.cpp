/*
 * Advances the game by one frame and hands the picture to the device. Time and input come first,
 * then fixed steps, script updates, late updates, particles and renderers, and after them the
 * drawing, so that a stage can build on the results of those before it. The reproduction hooks sit
 * between the stages, at the same points for a recording and its playback. Presentation is put off
 * to the next frame, whereas a redraw while paused presents at once.
 */
#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Diagnostics/ProfilerHistory.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/FinalizerQueue.h"
#include "Runtime/Movie/VideoTexture.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerReproduction.h"
#include "Runtime/Player/Screen/PlayerScreen.h"
#include "Runtime/Player/Screenshots.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Utilities/BlockArena.h"
#include "Runtime/Web/VornaWebStream.h"

namespace Vorna {
namespace {

void RunFixedSteps()
{
    PhysicsManager& physics = GetPhysicsManager();
    GetDelayedCallManager().Update(DelayedCallMode::BeforeFixedSteps);
    // If StepFixed says yes twice and then no, the interpolated transforms are reset once, the
    // body runs twice and the physics update after the loop runs once. In a frame without a step
    // the reset is left out.
    for (bool first = true; GetTimeManager().StepFixed(); first = false) {
        if (first)
            physics.ResetInterpolatedTransforms();
        GetAudioManager()->FixedUpdate();
        GetFixedBehaviourManager().Update();
        GetAnimationManager().Update();
        physics.FixedUpdate();
        GetDelayedCallManager().Update(DelayedCallMode::AfterFixedStep);
    }
    physics.Update();
}

void UpdateBehaviours()
{
    GetBehaviourManager().Update();
    GetDelayedCallManager().Update(DelayedCallMode::AfterUpdate);
}

void UpdateAfterScripts()
{
    CharacterController::UpdateAllControllers();
    GetAnimationManager().Update();
    GetNetworkManager().NetworkUpdate();
    GetMasterServerInterface().Update();
}

void LateUpdateBehaviours()
{
    GetLateBehaviourManager().Update();
    // The same mode as after the normal updates: calls that came due since then get another chance
    // in this frame.
    GetDelayedCallManager().Update(DelayedCallMode::AfterUpdate);
    GetAudioManager()->Update();
}

void PrepareForDrawing()
{
    Renderer::UpdateAllRenderers();
    if (GetGfxDevice().IsValidState())
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    GetUpdateManager().Update();
    if (GetGfxDevice().IsValidState())
        VideoTexture::UpdateAll();
}

void RenderAllCameras()
{
    // Offscreen cameras go first, so that what they render is ready for the cameras drawn after
    // them.
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
}

void RenderAllCamerasAndGUI()
{
    RenderAllCameras();
    if (GUIManager* gui = GetGUIManager())
        gui->Repaint();
}

/// False when the device could not draw, or the frame is not to be shown.
bool DrawFrame(bool isPresented)
{
    const bool isDrawn = isPresented && GetGfxDevice().IsValidState();
    if (isDrawn) {
        RenderAllCamerasAndGUI();
        GetDelayedCallManager().Update(DelayedCallMode::EndOfFrame);
        // The reproduction's frame image is taken with the frame.
        ReproductionScreenshot();
    }
    // Done for a frame that was not drawn too, or its intermediate renderers would still be there
    // in the next one.
    GetScene().ClearIntermediateRenderers();
    CaptureScreenshot();
    return isDrawn;
}

/// Read once a frame, so that a frame that began profiled also ends so.
bool RecordsProfilerFrames()
{
    const Profiler* profiler = GetProfiler();
    return profiler && HasAny(profiler->GetFlags(), ProfilerFlags::RecordFrames);
}

} // namespace

void PlayerLoop(PlayerScreen& screen)
{
    GfxDevice& device = GetGfxDevice();
    ProfilerHistory* const profiled = RecordsProfilerFrames() ? GetProfilerHistory() : nullptr;
    device.GetStats().statisticsEnabled = profiled != nullptr;
    if (profiled) {
        profiled->MarkFrameStart();
        profiled->BeginFrame();
    }
    ReproductionReportScreenSize();
    screen.UpdateCursorVisibility();
    device.BeginFrame();
    GetTimeManager().Update();
    // Goes by the real clock and sets its key before the input is logged, so that a beat is
    // recorded with the input of its own frame.
    ReproductionHeartbeat();
    ReproductionLogTime();

    PublishAllWebStreams();
    GetPreloadManager().UpdatePreloading();
    // A reproduction records the input as the axes saw it, before any script runs.
    const bool isReproducing = IsReproductionActive();
    if (isReproducing) {
        GetInputManager().ProcessInput();
        ReproductionLogInput();
    }
    // No script update is under way here, so a level that a script asked for in the last frame can
    // replace the scene before this frame's steps begin.
    PerformPendingLevelLoad();
    ReleaseFinalizedRecords();
    GetRenderBufferManager().GarbageCollectTemporary();
    TextRendering::Cleanup();
    if (!isReproducing)
        GetInputManager().ProcessInput();

    RunFixedSteps();
    if (GUIManager* gui = GetGUIManager())
        gui->ProcessInputEvents();
    UpdateBehaviours();
    UpdateAfterScripts();
    LateUpdateBehaviours();
    ParticleEmitter::UpdateAllParticleSystems();
    PrepareForDrawing();
    // Asked once, since drawing and presenting must agree on the answer.
    const bool isPresented = ShouldPresentReproductionFrame();
    const bool isDrawn = DrawFrame(isPresented);
    CheckReproductionEndOfFrame();
    device.EndFrame();
    // Shown when the next frame begins to draw, so that the driver finishes this one while the scripts run.
    if (isPresented)
        device.PresentFrameLater(isDrawn ? &NoteFramePresented : nullptr);

    screen.CarryOutRequests();
    // Comes after drawing and screenshots, which still read this frame's keys.
    GetInputManager().InputEndFrame();
    if (profiled) {
        profiled->MarkFrameEnd();
        profiled->CollectFrameStatistics();
    }
    // Must follow the profiler's collection, which would otherwise find the counts gone.
    device.GetStats().ResetFrameStats();
    // Nothing allocated from the frame arena may be used past this point.
    GetFrameArena().Reset();
}

void RedrawPausedFrame()
{
    GfxDevice& device = GetGfxDevice();
    device.ShowWaitingFrame();
    device.BeginFrame();
    if (device.IsValidState())
        RenderAllCamerasAndGUI();
    device.EndFrame();
    // Presented at once: while the player is paused, no further frame begins that would show it.
    device.PresentFrame();
}

} // namespace Vorna

/*
 * Keeps the cameras in drawing order, in separate lists for the screen and for textures, and draws
 * a list one camera after another. During such a walk AddCamera and RemoveCamera put their
 * requests aside, and the outermost RenderInOrder carries them out at its end. The current camera
 * follows the walk and falls back to the first on-screen camera when it is removed. Setting up the
 * class also publishes a screen view that reads the window and the current camera from the
 * manager.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Application/ScreenManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageEffects/SpecialPassHost.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/Graphics/ScreenView.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {

VORNA_REGISTER_CLASS(RenderManager);

namespace {

class ManagerScreenView final : public ScreenView {
    DeviceRect GetWindowViewport() const override
    {
        const RenderManager* manager = FindManager<RenderManager>();
        return manager ? FlipScreenRectIfNeeded(RectfToRectInt(manager->GetWindowRect())) : DeviceRect{};
    }

    bool IsScreenFlipped() const override { return ScreenManager::IsProjectionFlipped(); }

    std::optional<Rectf> GetCurrentCameraPixelRect() const override
    {
        const RenderManager* manager = FindManager<RenderManager>();
        const Camera* camera = manager ? manager->GetCurrentCamera() : nullptr;
        return camera ? std::optional(camera->GetPixelRect()) : std::nullopt;
    }
};

const ManagerScreenView kScreenView;

} // namespace

void RenderManager::InitializeClass()
{
    SetScreenView(&kScreenView);
    InitializeSpecialPasses();
}

void RenderManager::CleanupClass()
{
    CleanupSpecialPasses();
    SetScreenView(nullptr);
}

void RenderManager::RenderInOrder(const Cameras& cameras)
{
    // The old value is put back at the end, so a nested call doesn't carry out pending requests
    // while the outer walk still goes through a list.
    const bool wasInside = std::exchange(m_InsideRenderLoop, true);
    for (const PPtr<Camera> reference : cameras) {
        VORNA_PROFILE("Camera.Render", Render);
        const LazyPtr<Camera> camera = reference.Get();
        // Asked before each step, because culling may run code that disables or destroys the
        // camera.
        const auto isEnabled = [&camera] { return camera.GetIfResolved() && camera->GetEnabled(); };

        m_CurrentCamera = camera;
        if (isEnabled())
            camera->Cull(false);
        if (isEnabled())
            camera->Render(RenderFlags::SetTarget);
    }

    m_InsideRenderLoop = wasInside;
    if (!m_InsideRenderLoop)
        ProcessPendingCameras();
}

void RenderManager::AddCamera(Camera& camera)
{
    const PPtr<Camera> reference(&camera);
    if (m_InsideRenderLoop) {
        m_CamerasToAdd.push_back(reference);
        return;
    }

    Cameras& cameras = camera.GetTargetTexture() ? m_OffScreenCameras : m_OnScreenCameras;
    const auto isDeeper = [&camera](PPtr<Camera> listed) {
        const Camera* other = listed.GetIfLoaded();
        return other && other->GetDepth() > camera.GetDepth();
    };
    // Taken out first, so that adding a camera again moves it, after a change of depth or target,
    // instead of listing it twice.
    Unlist(reference);
    // It goes before the first deeper camera and thus behind its equals: among depths 0, 1, 1, 2 a
    // new 1 becomes the fourth.
    cameras.insert(std::ranges::find_if(cameras, isDeeper), reference);
}

void RenderManager::RemoveCamera(PPtr<Camera> camera)
{
    // The latest request wins: a camera added and then removed during one walk isn't listed
    // afterwards.
    std::erase(m_CamerasToAdd, camera);
    std::erase(m_CamerasToRemove, camera);
    if (m_InsideRenderLoop)
        m_CamerasToRemove.push_back(camera);
    else
        Unlist(camera);
    ReplaceIfCurrent(camera);
}

void RenderManager::ProcessPendingCameras()
{
    // Removals come first, so that a camera removed and then added again ends up listed.
    for (const PPtr<Camera> camera : m_CamerasToRemove) {
        Unlist(camera);
        // During the walk the camera was still listed, so RemoveCamera's own replacement may have
        // picked it again; now it can't be.
        ReplaceIfCurrent(camera);
    }
    m_CamerasToRemove.clear();

    for (const PPtr<Camera> reference : m_CamerasToAdd) {
        if (Camera* camera = reference.GetIfLoaded())
            AddCamera(*camera);
    }
    m_CamerasToAdd.clear();
}

void RenderManager::Unlist(PPtr<Camera> camera)
{
    std::erase(m_OnScreenCameras, camera);
    std::erase(m_OffScreenCameras, camera);
}

void RenderManager::ReplaceIfCurrent(PPtr<Camera> camera)
{
    if (m_CurrentCamera.GetInstanceID() == camera.GetInstanceID())
        m_CurrentCamera = m_OnScreenCameras.empty() ? nullptr : m_OnScreenCameras.front().GetIfLoaded();
}

Camera* RenderManager::GetCurrentCamera() const
{
    return m_CurrentCamera.GetIfResolved();
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera;
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    // Off-screen cameras draw into textures, so the window's size doesn't concern them.
    for (const PPtr<Camera> reference : m_OnScreenCameras) {
        if (Camera* camera = reference.GetIfLoaded())
            camera->WindowSizeHasChanged();
    }
}

void RenderManager::RunQueueHooks(QueueHooks::Cursor& cursor, const ShaderReplacement& replacement, int32_t upToQueue)
{
    // The cursor belongs to the caller and keeps its place: with hooks at 2501 and 3000, a call up
    // to 2501 runs the first, and a later one up to 3000 only the second.
    while (RenderQueueHook* hook = m_QueueHooks.Next(cursor, upToQueue))
        hook->RenderBefore(cursor.position.key, replacement);
}

void RenderManager::RunHooksBeforeCull()
{
    QueueHooks::Cursor cursor = BeginQueueHooks();
    while (RenderQueueHook* hook = m_QueueHooks.Next(cursor))
        hook->BeforeCull();
}

} // namespace Vorna

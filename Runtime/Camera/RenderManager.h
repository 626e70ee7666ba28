#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderHooks.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Rect.h"

namespace Vorna {

class Camera;

/// Knows the enabled cameras, and renders them in ascending order of depth. Main thread only.
class RenderManager final : public GlobalGameManager {
    VORNA_CLASS(RenderManager, GlobalGameManager)

public:
    using QueueHooks = HookList<RenderQueueHook>;

    static void InitializeClass();
    static void CleanupClass();

    /// Those with a target texture, which come first in a frame.
    void RenderOffscreenCameras() { RenderInOrder(m_OffScreenCameras); }
    void RenderCameras() { RenderInOrder(m_OnScreenCameras); }

    /// After the cameras of equal depth. A camera that is listed moves to where it now belongs.
    /// While the manager renders a list, both wait for its end.
    void AddCamera(Camera& camera);
    void RemoveCamera(PPtr<Camera> camera);
    std::span<const PPtr<Camera>> GetOnScreenCameras() const { return m_OnScreenCameras; }

    /// The one that is rendering, or was last set up. When it is removed, the first on the screen takes over.
    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    /// In pixels, as it was when that camera was set up.
    const DeviceRect& GetCurrentCameraRect() const { return m_CurrentCameraRect; }
    void SetCurrentCameraRect(const DeviceRect& rect) { m_CurrentCameraRect = rect; }

    /// The size of the window's rectangle, at the origin.
    Rectf GetWindowRect() const { return {0, 0, m_WindowRect.width, m_WindowRect.height}; }
    void SetWindowRect(const Rectf& rect);

    /// The hook is borrowed, and may be added at several queues.
    void AddRenderHook(RenderQueueHook& hook, int32_t queue) { m_QueueHooks.Add(hook, queue); }
    void RemoveRenderHook(const RenderQueueHook& hook) { m_QueueHooks.Remove(hook); }
    /// A render loop takes one cursor, and with it calls the hooks that are due whenever it reaches a new queue.
    QueueHooks::Cursor BeginQueueHooks() const { return m_QueueHooks.BeforeFirst(); }
    void RunQueueHooks(QueueHooks::Cursor& cursor, const ShaderReplacement& replacement,
                       int32_t upToQueue = QueueHooks::kLastKey);
    void RunHooksBeforeCull();

private:
    using Cameras = std::vector<PPtr<Camera>>;

    void Unlist(PPtr<Camera> camera);
    void ReplaceIfCurrent(PPtr<Camera> camera);
    void RenderInOrder(const Cameras& cameras);
    void ProcessPendingCameras();

    LazyPtr<Camera> m_CurrentCamera;
    Cameras m_OnScreenCameras;
    Cameras m_OffScreenCameras;
    Cameras m_CamerasToAdd;
    Cameras m_CamerasToRemove;
    bool m_InsideRenderLoop = false;
    Rectf m_WindowRect{0, 0, 128, 128};
    DeviceRect m_CurrentCameraRect{0, 0, 128, 128};
    QueueHooks m_QueueHooks;
};

inline RenderManager& GetRenderManager()
{
    return GetManager<RenderManager>();
}

} // namespace Vorna

/*
 * Alternates between handling desktop events and running frames until a quit is agreed to. Waiting
 * events are taken one by one first; a frame runs only when none is left, and may be followed by a
 * wait that keeps the pacing rate. With the window inactive and no leave to run in the background,
 * the loop blocks until an event arrives. Focus changes drive pause, input devices and cursor lock
 * together.
 */
#include "Runtime/Player/MessageLoop.h"

#include "Platform/Desktop/Events.h"
#include "Platform/System/Clock.h"
#include "Runtime/Application/Application.h"
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Gui/GUIEventTranslation.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PauseAndQuit.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerReproduction.h"
#include "Runtime/Player/Screen/PlayerScreen.h"
#include "Runtime/Threads/Thread.h"

namespace Vorna {
namespace {

constexpr double kLostDeviceSleep = 0.1;
constexpr double kShortestWait = 0.001;

class MessageLoop {
public:
    explicit MessageLoop(PlayerScreen& screen) : m_Screen(screen) {}

    void Run()
    {
        while (!m_IsQuitting) {
            if (const std::optional<DesktopEvent> event = PollEvent())
                std::visit([this](const auto& content) { Handle(content); }, *event);
            else if (m_IsWindowActive || ShouldRunInBackground())
                RunPacedTick();
            else
                Wait();
        }
        // The last frame may still be waiting for a next one that will not come.
        GetGfxDevice().ShowWaitingFrame();
    }

private:
    void RunPacedTick()
    {
        const int32_t frameRate = GetPacingFrameRate();
        const double start = GetTimeSinceStartup();
        Tick();
        if (const auto delay = GetPacingDelay(frameRate, GetTimeSinceStartup() - start); delay && !m_IsQuitting)
            Wait(delay);
    }

    /// The last frame is shown first: it may wait for the next one to draw.
    static void Wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        GetGfxDevice().ShowWaitingFrame();
        WaitForEvent(timeout);
    }

    void Tick()
    {
        if (!GetGfxDevice().IsValidState())
            Thread::Sleep(kLostDeviceSleep);
        if (GetInputManager().GetShouldQuit())
            Handle(CloseRequest{});
        // A quit that was just agreed to has left the player paused, so this also keeps a further
        // frame from running.
        if (IsPlayerPaused()) {
            GetGfxDevice().ShowWaitingFrame();
            return;
        }
        GetInputDevices().InputProcess(m_Screen.GetMousePosition());
        PlayerLoop(m_Screen);
    }

    void Handle(CloseRequest) { m_IsQuitting = PlayerSendApplicationQuit(); }
    void Handle(ActivationRequest) { m_Screen.BringToFront(); }
    void Handle(FullScreenToggleRequest) { m_Screen.SetFullScreen(!GetScreenManager().IsFullScreen()); }

    void Handle(RepaintRequest)
    {
        if (IsPlayerPaused())
            RedrawPausedFrame();
    }

    void Handle(FocusEvent event)
    {
        // A repeated report of the same focus changes nothing, so devices are not acquired or
        // released twice.
        if (std::exchange(m_IsWindowActive, event.focused) == event.focused)
            return;
        if (event.focused)
            EnterForeground();
        else
            EnterBackground();
    }

    // Takes the event types that have no overload of their own, since overload resolution prefers
    // a plain function to a template on an equal match. Each goes to the input devices and, once
    // translated, to the GUI.
    template <class DeviceEvent> void Handle(const DeviceEvent& event)
    {
        GetInputDevices().Handle(event);
        QueueGUIEvents(event);
    }

    void QueueGUIEvents(const DesktopEvent& event)
    {
        m_GUIEvents.clear();
        m_GUITranslator.Translate(event, m_GUIEvents);
        if (GUIManager* gui = GetGUIManager()) {
            for (const InputEvent& guiEvent : m_GUIEvents)
                gui->QueueEvent(guiEvent);
        }
    }

    void EnterForeground()
    {
        m_Screen.SetInBackground(false);
        GetInputDevices().Acquire();
        SetPlayerPause(false);
        // Pausing took the cursor lock away and resuming does not give it back, so it is allowed
        // again here.
        GetScreenManager().SetAllowCursorLock(true);
    }

    void EnterBackground()
    {
        GetInputDevices().Unacquire();
        m_Screen.SetInBackground(true);
        GetScreenManager().SetAllowCursorLock(false);
        if (!ShouldRunInBackground())
            SetPlayerPause(true);
    }

    PlayerScreen& m_Screen;
    bool m_IsWindowActive = true;
    bool m_IsQuitting = false;
    GUIEventTranslator m_GUITranslator;
    std::vector<InputEvent> m_GUIEvents; ///< Kept for its capacity.
};

} // namespace

void PlayerMessageLoop(PlayerScreen& screen)
{
    MessageLoop(screen).Run();
}

std::optional<std::chrono::milliseconds> GetPacingDelay(int32_t frameRate, double frameTime)
{
    // A rate below 1 means no pacing, and must not reach the division below.
    if (frameRate < 1)
        return std::nullopt;
    // At 20 frames a second, a frame that took 0.0125 s leaves 0.0375 s, cut to 37 ms. At 1000 the
    // remainder cannot exceed 0.001 s, so no wait follows.
    const std::chrono::duration<double> remaining(1.0 / frameRate - frameTime);
    if (remaining.count() <= kShortestWait)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(remaining);
}

} // namespace Vorna

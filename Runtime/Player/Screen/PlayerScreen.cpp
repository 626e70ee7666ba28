/*
 * Routes changes of mode through SetResolution, whether they come from scripts, a full screen
 * toggle or the window going to the background. The back end does the switch, and the result is
 * then read back from the screen manager and passed to the device, the render manager and the
 * preferences. The screen manager borrows the window, so it is told when the window is made and
 * when it goes.
 */
#include "Runtime/Player/Screen/PlayerScreen.h"

#include "Platform/Desktop/DesktopWindow.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/GraphicsBackEnds.h"
#include "Runtime/Player/Screen/ScreenBackEnd.h"
#include "Runtime/Player/Screen/ScreenPreferences.h"

namespace Vorna {

PlayerScreen::PlayerScreen() : m_BackEnd(CreateScreenBackEnd()) {}

// Defined here because the header only declares ScreenBackEnd, and unique_ptr needs the complete
// type to delete it.
PlayerScreen::~PlayerScreen() = default;

void PlayerScreen::ReadDisplayModes() const
{
    GetScreenManager().SetDisplayModes({m_BackEnd->ListModes(), GetDesktopMode(), GetVirtualScreen()});
}

bool PlayerScreen::CreateMainWindow(const std::string& title, PixelSize size)
{
    m_Window = DesktopWindow::Create({title, m_BackEnd->ChooseWindowSamples(size)});
    GetScreenManager().SetWindow(m_Window.get());
    return m_Window != nullptr;
}

void PlayerScreen::ReleaseWindow()
{
    if (!m_Window)
        return;
    if (IsGfxDevice())
        GetGfxDevice().ShowWaitingFrame();
    m_BackEnd->ReleaseWindow();
    m_Window->LeaveFullScreen();
}

void PlayerScreen::DestroyMainWindow()
{
    // Cleared first, so that the manager is not left with a pointer to a destroyed window.
    GetScreenManager().SetWindow(nullptr);
    m_Window.reset();
}

void PlayerScreen::SetResolution(const ScreenMode& mode)
{
    ScreenManager& screen = GetScreenManager();
    GfxDevice& device = GetGfxDevice();
    device.ShowWaitingFrame();
    const bool wasFullScreen = screen.IsFullScreen();
    const ScreenParams surface =
        m_Window ? m_BackEnd->SwitchMode(*m_Window, mode) : ScreenParams{screen.GetWidth(), screen.GetHeight()};
    if (screen.IsFullScreen() != wasFullScreen)
        GetInputDevices().DiscardMouseMovement();

    device.InvalidateState();
    GetRenderManager().SetWindowRect(
        {0, 0, static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())});
    device.GetStats().SetScreenParams(surface);
    device.SetInvertProjectionMatrix(ScreenManager::IsProjectionFlipped());
    screen.ApplyCursorVisibility();
    // Stores what was reached: if 1920x1080 was asked for and 1280x720 came out, the latter is
    // remembered.
    StoreScreenPreferences({screen.GetSize(), screen.IsFullScreen()});
}

void PlayerScreen::SetFullScreen(bool fullScreen)
{
    if (fullScreen != GetScreenManager().IsFullScreen())
        SetResolution({GetScreenManager().GetSize(), fullScreen});
}

void PlayerScreen::CarryOutRequests()
{
    // Size goes first, because SetFullScreen switches at the present size. With 1024x768 and full
    // screen both requested, the second switch starts from the size that the first reached.
    if (const std::optional<ScreenMode> mode = GetScreenManager().TakeRequestedMode())
        SetResolution(*mode);
    if (const std::optional<bool> fullScreen = GetScreenManager().TakeRequestedFullScreen())
        SetFullScreen(*fullScreen);
}

void PlayerScreen::SetInBackground(bool inBackground)
{
    GetGfxDevice().ShowWaitingFrame();
    m_Window->SetInBackground(inBackground);
    // Coming back to the foreground does not restore full screen.
    if (inBackground && m_BackEnd->LeavesFullScreenInBackground())
        SetFullScreen(false);
}

void PlayerScreen::BringToFront()
{
    GetGfxDevice().ShowWaitingFrame();
    m_Window->BringToFront();
}

Vector2f PlayerScreen::GetMousePosition() const
{
    if (!m_Window)
        return {};
    const PixelPosition cursor = m_Window->GetCursorPosition();
    // Window rows count down from the top: in a window 600 high, a cursor at row 100 gives 500,
    // and row 0 gives 600.
    return {static_cast<float>(cursor.x), static_cast<float>(m_Window->GetSize().height - cursor.y)};
}

void PlayerScreen::UpdateCursorVisibility() const
{
    ScreenManager& screen = GetScreenManager();
    const Vector3f mouse = GetInputManager().GetMousePosition();
    const bool isInBounds =
        mouse.x >= 0 && mouse.y >= 0 && mouse.x <= screen.GetWidth() && mouse.y <= screen.GetHeight();
    screen.SetCursorInsideWindow(isInBounds && m_Window && m_Window->IsUnderCursor());
}

} // namespace Vorna

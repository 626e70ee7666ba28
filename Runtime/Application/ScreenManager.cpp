/*
 * Answers questions about the screen from the window when there is one, and otherwise from a fixed
 * size or the desktop, and passes cursor changes on to the window. The wanted cursor state is
 * remembered even without a window. `SetWindow` only stores the pointer, so that state reaches a
 * window through later calls here.
 */
#include "Runtime/Application/ScreenManager.h"

#include "Platform/Desktop/DesktopWindow.h"

namespace Vorna {

PixelSize ScreenManager::GetSize() const
{
    return m_Window ? m_Window->GetSize() : kSizeWithoutWindow;
}

bool ScreenManager::IsFullScreen() const
{
    return m_Window && m_Window->IsFullScreen();
}

Resolution ScreenManager::GetCurrentResolution()
{
    const DisplayMode& desktop = GetDisplayModes().GetDesktop();
    const PixelSize size = IsFullScreen() ? GetSize() : desktop.size;
    return {size.width, size.height, desktop.refreshRate};
}

const DisplayModes& ScreenManager::GetDisplayModes()
{
    if (!m_Modes)
        m_Modes.emplace(ListDisplayModes(), GetDesktopMode(), GetVirtualScreen());
    return *m_Modes;
}

void ScreenManager::RequestResolution(const ScreenMode& mode)
{
    // A side of -1 cancels the request noted before, instead of replacing it.
    constexpr int32_t kNoRequest = -1;
    const bool withdraws = mode.size.width == kNoRequest || mode.size.height == kNoRequest;
    m_RequestedMode = withdraws ? std::nullopt : std::optional(mode);
}

void ScreenManager::ShowCursor(bool show)
{
    m_ShowCursor = show;
    ApplyCursorVisibility();
}

void ScreenManager::SetCursorLock(bool lock)
{
    m_CursorLocked = lock && m_AllowCursorLock;
    if (m_Window)
        m_Window->SetCursorLocked(m_CursorLocked);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Runs the present lock through the new permission: allowing does not bring back a lock that
    // was lost earlier.
    SetCursorLock(m_CursorLocked);
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    ApplyCursorVisibility();
}

void ScreenManager::ApplyCursorVisibility()
{
    const bool visible = m_ShowCursor || (!IsFullScreen() && !m_CursorInsideWindow);
    // Without a window the exchange does not run, so `m_CursorShown` keeps what a window was
    // really told.
    if (m_Window && std::exchange(m_CursorShown, visible) != visible)
        m_Window->SetCursorVisible(visible);
}

ScreenManager& GetScreenManager()
{
    static ScreenManager manager;
    return manager;
}

} // namespace Vorna

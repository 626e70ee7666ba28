#pragma once

#include "Runtime/Application/DisplayModes.h"

#include <utility>

namespace Vorna {

class DesktopWindow;

/// A way to show the game.
struct ScreenMode {
    PixelSize size;
    bool fullScreen = false;
    int32_t refreshRate = 0; ///< 0 for any.
};

/// The size of the game's picture, the display modes and the cursor. A change of mode is only noted here, in place of
/// any earlier one, and the player carries it out at the end of the frame. Main thread only.
class ScreenManager {
public:
    /// The size while there is no window, as in batch mode.
    static constexpr PixelSize kSizeWithoutWindow = {640, 480};

    /// Of the drawing area.
    PixelSize GetSize() const;
    int32_t GetWidth() const { return GetSize().width; }
    int32_t GetHeight() const { return GetSize().height; }
    bool IsFullScreen() const;
    /// Whether the screen, as a render target, takes the inverted projection.
    static constexpr bool IsProjectionFlipped() { return false; }

    /// The monitor's: the game's size in full screen, otherwise the desktop's.
    Resolution GetCurrentResolution();
    /// Read from the desktop at the first call, unless they were set.
    const DisplayModes& GetDisplayModes();

    void RequestResolution(const ScreenMode& mode);
    void RequestFullScreen(bool fullScreen) { m_RequestedFullScreen = fullScreen; }

    /// Outside the window the cursor always shows.
    void ShowCursor(bool show);
    bool GetShowCursor() const { return m_ShowCursor; }
    /// Locking is refused while the window is not the active one.
    void SetCursorLock(bool lock);
    bool IsCursorLocked() const { return m_CursorLocked; }

    // The rest is for the player.

    void SetWindow(DesktopWindow* window) { m_Window = window; }
    void SetDisplayModes(DisplayModes modes) { m_Modes = std::move(modes); }

    std::optional<ScreenMode> TakeRequestedMode() { return std::exchange(m_RequestedMode, std::nullopt); }
    std::optional<bool> TakeRequestedFullScreen() { return std::exchange(m_RequestedFullScreen, std::nullopt); }

    /// Forbidding also unlocks.
    void SetAllowCursorLock(bool allow);
    void SetCursorInsideWindow(bool inside);
    void ApplyCursorVisibility();

private:
    DesktopWindow* m_Window = nullptr;
    std::optional<DisplayModes> m_Modes;
    std::optional<ScreenMode> m_RequestedMode;
    std::optional<bool> m_RequestedFullScreen;
    bool m_ShowCursor = true;
    bool m_CursorInsideWindow = false;
    bool m_CursorShown = true; ///< What the window was told last.
    bool m_CursorLocked = false;
    bool m_AllowCursorLock = false;
};

ScreenManager& GetScreenManager();

} // namespace Vorna

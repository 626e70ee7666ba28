#pragma once

#include "Platform/Desktop/Display.h"

#include <memory>
#include <optional>
#include <string>

namespace Vorna {

struct WindowDescription {
    std::string title;
    /// Set for a window that OpenGL draws into: samples per pixel, from `GLContext::ChooseSampleCount`, or 0.
    /// The window keeps them for life.
    std::optional<int32_t> openGLSamples;
};

/// The window that a game is played in. The user cannot resize it, and while it exists the screen saver stays off.
/// What happens to it arrives through `PollEvent`. It must outlive its OpenGL contexts.
class DesktopWindow {
public:
    /// Hidden until it is first placed. Null on failure, with an error detail.
    static std::unique_ptr<DesktopWindow> Create(const WindowDescription& description);
    /// Leaves full screen.
    ~DesktopWindow();

    /// Leaves full screen and shows the window in front with a drawing area of this size: in the middle of the
    /// primary monitor or, when it does not fit there, of all monitors.
    void PlaceWindowed(PixelSize size);
    /// Switches the primary monitor to a mode of exactly this size and covers it. A refresh rate of 0 takes any.
    /// After a failure the window has to be placed again.
    bool PlaceFullScreen(PixelSize size, int32_t refreshRate);
    /// Brings the desktop's display mode back. So does the end of the process, however it comes.
    void LeaveFullScreen();

    bool IsFullScreen() const { return m_FullScreen; }
    /// Of the drawing area, as last placed.
    PixelSize GetSize() const { return m_Size; }

    /// Restores the window if it is minimised, raises it and gives it the keyboard.
    void BringToFront();
    /// While the user works in another window, placing this one does not bring it to the front.
    void SetInBackground(bool inBackground) { m_InBackground = inBackground; }

    /// From the top left corner of the drawing area, also when the cursor is outside it.
    PixelPosition GetCursorPosition() const;
    /// False also where another window covers this one.
    bool IsUnderCursor() const;
    void SetCursorVisible(bool visible);
    /// A locked cursor is hidden and stays in the middle of the window; the mouse's motion is still reported.
    void SetCursorLocked(bool locked);

private:
    friend class GLContext;
    struct Native;

    DesktopWindow(std::unique_ptr<Native> native, PixelSize size);
    void MoveAndShow(PixelPosition position, PixelSize size);

    std::unique_ptr<Native> m_Native;
    PixelSize m_Size;
    bool m_FullScreen = false;
    bool m_CursorLocked = false;
    bool m_InBackground = false;
};

} // namespace Vorna

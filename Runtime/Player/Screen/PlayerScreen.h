#pragma once

#include "Runtime/Application/ScreenManager.h"
#include "Runtime/Math/Vector2.h"

#include <memory>
#include <string>

namespace Vorna {

class ScreenBackEnd;

/// Owns the main window and carries out changes of screen mode, which the `ScreenManager` then reflects. In batch mode
/// there is no window, and the size stays as it is. Made after the graphics device.
class PlayerScreen {
public:
    PlayerScreen();
    ~PlayerScreen();

    /// Gives the screen manager the modes that the device can use.
    void ReadDisplayModes() const;

    /// Hidden until the first `SetResolution`, which is expected to have about this size.
    bool CreateMainWindow(const std::string& title, PixelSize size);
    /// Takes the window from the device, and gives the desktop its mode back.
    void ReleaseWindow();
    void DestroyMainWindow();

    /// The outcome is remembered in the preferences. Complete failure is a fatal error.
    void SetResolution(const ScreenMode& mode);
    /// At the present size.
    void SetFullScreen(bool fullScreen);
    /// Those that scripts have made of the screen manager.
    void CarryOutRequests();

    void SetInBackground(bool inBackground);
    void BringToFront();

    /// From the bottom left corner of the drawing area.
    Vector2f GetMousePosition() const;
    void UpdateCursorVisibility() const;

private:
    std::unique_ptr<ScreenBackEnd> m_BackEnd; ///< Null for a device that shows nothing.
    std::unique_ptr<DesktopWindow> m_Window;
};

} // namespace Vorna

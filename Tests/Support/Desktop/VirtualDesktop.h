#pragma once

#include "Platform/Desktop/Display.h"
#include "Tests/Support/Desktop/ChildProcess.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Vorna {

/// Gives the test, and the processes that it starts, an empty home with its own XDG folders, and no display.
class PrivateHome {
public:
    PrivateHome();

    /// Deleted afterwards, with whatever the test puts into it.
    const TemporaryFolder& GetFolder() const { return m_Folder; }
    /// Where the players that it starts keep their preferences.
    std::string GetConfigFolder() const { return m_Folder / "config"; }

private:
    TemporaryFolder m_Folder;
    ScopedEnvironment m_Variables[7];
};

/// A picture of the screen or of a window.
struct DesktopPicture {
    PixelSize size;
    std::vector<uint32_t> pixels; ///< 0xRRGGBB, top row first.

    uint32_t At(int32_t x, int32_t y) const { return pixels.at(y * size.width + x); }
};

/// Gives the test, and the processes that it starts, a home and an X server of their own, with software OpenGL and no
/// window manager. Windows and contexts that the test itself makes must be gone before this is.
/// Windows are named by their ids in decimal, as xdotool takes them.
class VirtualDesktop : public PrivateHome {
public:
    explicit VirtualDesktop(PixelSize size = {1280, 1024});
    ~VirtualDesktop();

    /// For a mode to be seen, add it before anything connects.
    void AddDisplayMode(PixelSize size, int32_t refreshRate = 60);
    PixelSize GetScreenSize() const;

    /// Windows made from now on get frames, and can be minimised.
    void StartWindowManager();

    /// Runs xdotool with arguments that are separated by spaces: "key alt+Return", "mousemove 10 20 click 1".
    std::string Xdotool(std::string_view arguments);

    /// The visible window with exactly this title, or empty.
    std::string FindWindow(const std::string& title) const;
    /// The test fails when none appears.
    std::string WaitForWindow(const std::string& title) const;
    /// Whether a window that bypasses the window manager, as an open menu does, is on the screen.
    bool IsPopupShown() const;
    /// Once a menu has opened, types the keys and Return into it, and waits until it has closed: keys typed before it
    /// opens would reach the window below.
    void ChooseInPopup(std::string_view keys);
    PixelArea GetWindowArea(const std::string& window) const;
    /// Does what a click on the close box would.
    void CloseWindow(const std::string& window);
    /// Takes the keyboard away from every window. Xdotool's "windowfocus" gives it back.
    void RemoveFocus();

    /// Of the whole screen when no window is named.
    DesktopPicture TakeScreenshot(const std::string& window = {}) const;

private:
    ChildProcess m_Server;
    ScopedEnvironment m_Display;
    std::optional<ChildProcess> m_WindowManager;
};

} // namespace Vorna

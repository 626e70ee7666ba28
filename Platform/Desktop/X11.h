#pragma once

// For this folder's sources only, and after the engine's headers: Xlib makes macros of words like `None`.

#include "Runtime/Utilities/Owned.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct SDL_Window;

namespace Vorna {

using XConnection = Owned<Display, XCloseDisplay>;

/// A connection of its own to the user's display; null when there is none.
inline XConnection OpenXConnection()
{
    return XConnection(XOpenDisplay(nullptr));
}

struct XWindow {
    Display* display = nullptr;
    Window id = 0;
};

XWindow GetXWindow(SDL_Window* window);

struct PointerState {
    int x = 0; ///< From the window's corner.
    int y = 0;
    unsigned modifiers = 0;
};

PointerState QueryPointer(XWindow window);

/// The class of the game's window and of the dialogs, which window managers group by it.
inline constexpr const char* kPlayerWindowClass = "VornaWndClass";

/// The name by which window managers group windows.
void SetWindowClass(XWindow window, const char* name);

/// Lets the requests made while it lives fail. Otherwise Xlib ends the process.
class ScopedIgnoreXErrors {
public:
    explicit ScopedIgnoreXErrors(Display* display);
    ~ScopedIgnoreXErrors();
    ScopedIgnoreXErrors(const ScopedIgnoreXErrors&) = delete;
    ScopedIgnoreXErrors& operator=(const ScopedIgnoreXErrors&) = delete;

private:
    Display* m_Display;
    XErrorHandler m_Previous;
};

} // namespace Vorna

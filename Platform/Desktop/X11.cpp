/*
 * Bridges SDL windows to plain Xlib calls and mutes Xlib's errors for a scope.
 */
#include "Platform/Desktop/X11.h"

#include <SDL_syswm.h>

namespace Vorna {

XWindow GetXWindow(SDL_Window* window)
{
    SDL_SysWMinfo info{};
    // SDL reads this version to learn the layout of the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(window, &info);
    return {info.info.x11.display, info.info.x11.window};
}

PointerState QueryPointer(XWindow window)
{
    PointerState state;
    Window root = 0, child = 0;
    int screenX = 0, screenY = 0;
    XQueryPointer(window.display, window.id, &root, &child, &screenX, &screenY, &state.x, &state.y, &state.modifiers);
    return state;
}

void SetWindowClass(XWindow window, const char* name)
{
    XClassHint hint{const_cast<char*>(name), const_cast<char*>(name)};
    XSetClassHint(window.display, window.id, &hint);
}

ScopedIgnoreXErrors::ScopedIgnoreXErrors(Display* display)
    : m_Display(display), m_Previous(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }))
{
}

ScopedIgnoreXErrors::~ScopedIgnoreXErrors()
{
    // Errors arrive late; waiting for the replies here lets the muting handler take them before
    // the old one returns.
    XSync(m_Display, False);
    XSetErrorHandler(m_Previous);
}

} // namespace Vorna

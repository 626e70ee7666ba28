#include "Platform/Desktop/Desktop.h"

#include "Platform/Desktop/DisplayModeKeeper.h"

#include <SDL.h>

namespace Vorna {

bool ConnectToDesktop()
{
    if (IsConnectedToDesktop())
        return true;

    // Left to choose, SDL would answer a missing display with a driver that shows nothing.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool IsConnectedToDesktop()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void DisconnectFromDesktop()
{
    if (IsConnectedToDesktop())
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    RestoreKeptDisplayMode();
}

} // namespace Vorna

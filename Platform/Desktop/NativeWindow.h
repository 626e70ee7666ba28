#pragma once

// For this folder's sources only.

#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/EventSource.h"
#include "Platform/Desktop/Owned.h"

#include <SDL.h>

namespace Vorna {

using SdlWindow = Owned<SDL_Window, SDL_DestroyWindow>;

/// Null on failure, with the reason in `SDL_GetError`.
SdlWindow CreateHiddenWindow(const WindowDescription& description, const char* windowClass, PixelSize size);

struct DesktopWindow::Native {
    explicit Native(SdlWindow created);

    SdlWindow window;
    EventSource connection;
};

} // namespace Vorna

#pragma once

// For this folder's sources only.

#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/EventSource.h"
#include "Runtime/Utilities/Owned.h"

#include <SDL.h>

namespace Vorna {

using SdlWindow = Owned<SDL_Window, SDL_DestroyWindow>;

// The bits of every window that OpenGL draws into, which is double-buffered.
inline constexpr int kChannelBits = 8;
inline constexpr int kDepthBits = 24;
inline constexpr int kStencilBits = 8;

/// Null on failure, with the reason in `SDL_GetError`.
SdlWindow CreateHiddenWindow(const WindowDescription& description, const char* windowClass, PixelSize size);

struct DesktopWindow::Native {
    explicit Native(SdlWindow created);

    SdlWindow window;
    EventSource connection;
};

} // namespace Vorna

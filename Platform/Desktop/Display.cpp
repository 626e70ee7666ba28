/*
 * Answers questions about the monitors through SDL. Each query first calls ConnectToDesktop and
 * falls back to zeros or an empty list when that fails.
 */
#include "Platform/Desktop/Display.h"

#include "Platform/Desktop/Desktop.h"

#include <SDL.h>

namespace Vorna {
namespace {

constexpr int kPrimaryMonitor = 0;

// A format with 24 colour bits in 4 bytes gives 32, one with 16 bits in 2 bytes gives 16.
DisplayMode ToDisplayMode(const SDL_DisplayMode& mode)
{
    // Colours of 24 bits are stored in 32, and that is the number by which such modes go.
    const int32_t bits = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
    return {{mode.w, mode.h}, mode.refresh_rate, bits};
}

} // namespace

std::vector<DisplayMode> ListDisplayModes()
{
    std::vector<DisplayMode> modes;
    // SDL reports failure as a negative count, and then the loop does not run.
    const int count = ConnectToDesktop() ? SDL_GetNumDisplayModes(kPrimaryMonitor) : 0;
    for (int i = 0; i < count; ++i) {
        if (SDL_DisplayMode mode; SDL_GetDisplayMode(kPrimaryMonitor, i, &mode) == 0)
            modes.push_back(ToDisplayMode(mode));
    }
    return modes;
}

DisplayMode GetDesktopMode()
{
    SDL_DisplayMode mode;
    return ConnectToDesktop() && SDL_GetDesktopDisplayMode(kPrimaryMonitor, &mode) == 0 ? ToDisplayMode(mode)
                                                                                        : DisplayMode{};
}

PixelArea GetVirtualScreen()
{
    // SDL_UnionRect ignores an empty rectangle, so these zeros do not pull the origin to (0, 0).
    // Monitors of 1920x1080 at (0, 0) and 1280x1024 at (-1280, 0) give the origin (-1280, 0) and
    // the size 3200x1080.
    SDL_Rect all{};
    const int count = ConnectToDesktop() ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < count; ++i) {
        if (SDL_Rect monitor; SDL_GetDisplayBounds(i, &monitor) == 0)
            SDL_UnionRect(&all, &monitor, &all);
    }
    return {{all.x, all.y}, {all.w, all.h}};
}

} // namespace Vorna

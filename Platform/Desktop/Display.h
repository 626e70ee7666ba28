#pragma once

#include <cstdint>
#include <vector>

namespace Vorna {

/// In pixels, with y growing downwards.
struct PixelPosition {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const PixelPosition&) const = default;
};

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const PixelSize&) const = default;
};

struct PixelArea {
    PixelPosition origin;
    PixelSize size;
};

struct DisplayMode {
    PixelSize size;
    int32_t refreshRate = 0; ///< In hertz; 0 when unknown.
    int32_t bitsPerPixel = 0;
};

// Without a desktop these give zeros and an empty list.

/// All that the primary monitor offers, unfiltered and in no particular order.
std::vector<DisplayMode> ListDisplayModes();
/// The primary monitor's own mode, whatever a full-screen window has switched it to.
DisplayMode GetDesktopMode();
/// The smallest area that holds every monitor.
PixelArea GetVirtualScreen();

} // namespace Vorna

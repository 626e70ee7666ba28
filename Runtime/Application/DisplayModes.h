#pragma once

#include "Platform/Desktop/Display.h"

#include <optional>
#include <span>
#include <vector>

namespace Vorna {

/// Laid out as scripts see it.
struct Resolution {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0; ///< In hertz; 0 for any.

    PixelSize GetSize() const { return {width, height}; }
    bool operator==(const Resolution&) const = default;
};

/// The screen sizes that are offered to the user and to scripts: those of the monitor that are large enough and of a
/// shape that the game supports. Landscape ones come first, each kind from small to large.
class DisplayModes {
public:
    /// When no mode is fit to be offered, the desktop's is.
    DisplayModes(std::span<const DisplayMode> modes, const DisplayMode& desktop, const PixelArea& virtualScreen);

    const DisplayMode& GetDesktop() const { return m_Desktop; }

    /// One for each size. It has the refresh rate asked for, where there is such a mode; otherwise the highest that
    /// the monitor is known to bear, or 0.
    std::vector<Resolution> GetResolutions(int32_t refreshRate = 0) const;

    /// An index into `GetResolutions`. Sizes that fit the desktop, and landscape ones, are preferred.
    std::optional<size_t> FindClosestModeIndex(PixelSize size, bool fullScreen) const;

    /// Shrinks a side that would span all monitors.
    PixelSize FitWindow(PixelSize size) const;

private:
    struct ModeGroup {
        PixelSize size;
        std::vector<int32_t> refreshRates;
    };

    void Add(const DisplayMode& mode);
    int32_t RefreshRateFor(const ModeGroup& group, int32_t requested) const;
    int64_t GetDistance(PixelSize mode, PixelSize wanted, bool fullScreen) const;

    std::vector<ModeGroup> m_Groups;
    DisplayMode m_Desktop;
    PixelArea m_VirtualScreen;
};

} // namespace Vorna

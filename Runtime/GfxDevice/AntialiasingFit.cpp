/*
 * Compares the screen's buffer size with a budget in kilobytes, the stricter of two limits on
 * video memory.
 */
#include "Runtime/GfxDevice/AntialiasingFit.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace Vorna {

int32_t FitAntialiasingToVideoMemory(const ScreenParams& screen, const GraphicsCaps& caps)
{
    constexpr int64_t kReservedKB = 16 * kKilobyte;
    constexpr double kLargestShare = 0.8;
    if (!caps.hasMultiSample)
        return 0;

    const auto memoryKB = static_cast<int64_t>(caps.videoMemoryMB * kKilobyte);
    // The reserve decides below 80 MB, the share above: 64 MB leaves 48, 100 MB leaves 80.
    const int64_t budgetKB = std::min(memoryKB - kReservedKB, static_cast<int64_t>(memoryKB * kLargestShare));
    int32_t samples = screen.antiAliasing;
    // A size equal to the budget is already too large. From 8, the counts tried are 8, 4 and 2;
    // reaching 1 returns 0.
    while (samples > 1 && CountScreenBytes(screen, samples) / kKilobyte >= budgetKB)
        samples /= 2;
    return samples > 1 ? samples : 0;
}

} // namespace Vorna

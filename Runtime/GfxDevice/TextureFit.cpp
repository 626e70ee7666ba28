/*
 * Chooses the mip level that becomes the top one on the card, and its size. FitTexture2D applies
 * the quality setting first, then halves the sides until the limits are met or the sides are tiny.
 */
#include "Runtime/GfxDevice/TextureFit.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageSize.h"

#include <algorithm>

namespace Vorna {

namespace {

constexpr int32_t kSmallestShrunkSide = 4;

int32_t CountSkippedLevels(const Texture2DUpload& upload, TextureFormat deviceFormat)
{
    // At least one level stays, and a negative count skips none.
    int32_t skipped = std::max(std::min(upload.skipLevels, upload.mipCount - 1), 0);
    if (IsDXTTextureFormat(deviceFormat)) {
        // The largest level must hold a whole block.
        while (skipped > 0 && std::min(upload.width, upload.height) >> skipped < kDXTBlockEdge)
            --skipped;
    }
    return skipped;
}

int64_t GetBudgetKB(const GraphicsCaps& caps, const GfxDeviceStats& stats)
{
    constexpr double kShareOfFreeMemory = 0.4;
    const int64_t freeKB = static_cast<int64_t>(caps.videoMemoryMB * kKilobyte) -
                           (stats.screenBytes + stats.renderTextureBytes) / kKilobyte;
    // Stays at 1 KB or more, even when the screen and render textures exceed the video memory.
    return static_cast<int64_t>(std::max(freeKB * kShareOfFreeMemory, 1.0));
}

} // namespace

TextureFit FitTexture2D(const Texture2DUpload& upload, TextureFormat deviceFormat, const GraphicsCaps& caps,
                        const GfxDeviceStats& stats)
{
    const int32_t skipped = CountSkippedLevels(upload, deviceFormat);
    TextureFit fit{skipped, CalculateMipMapSide(upload.width, skipped), CalculateMipMapSide(upload.height, skipped)};

    const auto topLevelBytes = static_cast<int64_t>(CalculateImageSize(fit.width, fit.height, deviceFormat));
    int64_t sizeKB = (upload.mipCount > 1 ? EstimateMipChainBytes(topLevelBytes) : topLevelBytes) / kKilobyte;
    const int64_t budgetKB = GetBudgetKB(caps, stats);

    while (std::max(fit.width, fit.height) > caps.maxTextureSize || sizeKB > budgetKB) {
        // Past the last level only the size shrinks: a 4096x4096 texture with one level and a
        // limit of 1024 ends at level 0 and 1024x1024, which NeedsScaling reports.
        if (fit.firstLevel < upload.mipCount - 1)
            ++fit.firstLevel;
        fit.width = CalculateMipMapSide(fit.width, 1);
        fit.height = CalculateMipMapSide(fit.height, 1);
        sizeKB /= 4;
        // Ends the loop when a limit cannot be met.
        if (std::max(fit.width, fit.height) <= kSmallestShrunkSide)
            break;
    }
    return fit;
}

bool NeedsScaling(const Texture2DUpload& upload, const TextureFit& fit)
{
    return fit.width != CalculateMipMapSide(upload.width, fit.firstLevel) ||
           fit.height != CalculateMipMapSide(upload.height, fit.firstLevel);
}

} // namespace Vorna

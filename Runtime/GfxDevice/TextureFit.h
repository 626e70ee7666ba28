#pragma once

#include "Runtime/GfxDevice/TextureUploads.h"

namespace Vorna {

struct GfxDeviceStats;
struct GraphicsCaps;

/// How much of a 2D texture goes to the card.
struct TextureFit {
    int32_t firstLevel = 0; ///< The level of the data that becomes level 0.
    /// Of level 0 on the card. Smaller than that level of the data when there was none left to drop: scale it then.
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const TextureFit&) const = default;
};

/// Leaves out the levels that the quality setting skips, then shrinks the texture until the hardware takes its size
/// and it needs no more than its share of the free video memory. `deviceFormat` is the format on the card, or one with
/// as many bytes for each pixel.
TextureFit FitTexture2D(const Texture2DUpload& upload, TextureFormat deviceFormat, const GraphicsCaps& caps,
                        const GfxDeviceStats& stats);

/// Whether the fit is smaller than the first level that it keeps.
bool NeedsScaling(const Texture2DUpload& upload, const TextureFit& fit);

} // namespace Vorna

#pragma once

#include "Runtime/Image/MipChain.h"
#include "Runtime/Math/Rect.h"

#include <optional>
#include <vector>

// Packing many images into one, in two steps, between which the caller allocates the atlas. Any thread.

namespace Vorna {

/// The place of one image in an atlas, in pixels.
struct AtlasSlot {
    size_t image = 0;  ///< Its index among the inputs.
    int32_t width = 0; ///< Less than the image's own size when it had to be scaled down.
    int32_t height = 0;
    Rectf cell; ///< The picture starts at its corner; the rest is padding.
};

struct AtlasLayout {
    /// DXT1 or DXT5 when the images' blocks can be copied as they are, else `ARGB32`.
    TextureFormat format = TextureFormat::None;
    int32_t width = 0;
    int32_t height = 0;
    bool hasMipMaps = false;
    std::vector<AtlasSlot> slots; ///< Largest first.

    /// Where the slot's picture lies, from 0 to 1.
    Rectf GetUVRect(const AtlasSlot& slot) const;
};

/// Finds the atlas's size and a place for each image; their pixels are not read. The atlas grows up to `maxSize`, and
/// then the images shrink. Nothing when even that does not make them fit.
std::optional<AtlasLayout> PackAtlas(std::span<const MipChain> images, int32_t maxSize, int32_t padding);

/// Draws the images into an atlas of the layout's size and format, which shares no memory with them. An uncompressed
/// atlas gets only its level 0; a compressed one each image's levels for as long as they stay on whole blocks. An image
/// without pixels leaves its place empty. False when the atlas has no pixels or memory runs out.
bool FillAtlas(const AtlasLayout& layout, std::span<const MipChain> images, const MipChain& atlas);

} // namespace Vorna

#pragma once

#include "Runtime/Image/Bitmap.h"
#include "Runtime/Image/PackedPixel.h"

namespace Vorna {

/// A position in a source image, in pixels with 16 bits of fraction.
using BlitPosition = uint64_t;
inline constexpr int32_t kBlitFractionBits = 16;
inline constexpr uint32_t kBlitOnePixel = 1u << kBlitFractionBits;

/// One destination row of a blit.
struct BlitRow {
    uint8_t* destination = nullptr;
    const uint8_t* source = nullptr;
    size_t count = 0;

    // For resampling.
    BlitPosition xStart = 0;
    BlitPosition xStep = 0;

    // For filtering.
    const uint8_t* nextSource = nullptr;
    size_t lastSourceColumn = 0;
    uint32_t yFraction = 0;
};

/// The plan of one blit: picks, once, the loop that is specialised for the two layouts and the way of sampling.
class BlitConverter {
public:
    /// Both layouts are packed integers, and for `Bilinear` the same.
    static BlitConverter Build(const BitmapFormat& destination, const BitmapFormat& source, BlitMode mode);

    void operator()(const BlitRow& row) const { m_ConvertRow(m_Destination, m_Mapping, row); }

    // The arguments are copies so that the loops' stores, which may alias anything, cannot force them to be reloaded.
    using RowFunction = void (*)(BitmapFormat destination, PixelMapping mapping, BlitRow row);

private:
    BlitConverter(const BitmapFormat& destination, const BitmapFormat& source, RowFunction convertRow)
        : m_Destination(destination), m_Mapping(destination, source), m_ConvertRow(convertRow)
    {
    }

    BitmapFormat m_Destination;
    PixelMapping m_Mapping;
    RowFunction m_ConvertRow;
};

} // namespace Vorna

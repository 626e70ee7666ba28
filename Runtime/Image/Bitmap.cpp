/*
 * Copies, converts, scales, fills and flips pixels row by row. `Blit` chooses between a plain copy
 * for equal layouts, a conversion of the common region, and resampling; the last two build one
 * `BlitConverter` per blit and run it on each row. Sample positions are fixed-point numbers in
 * source pixels, with `kBlitOnePixel` as one.
 */
#include "Runtime/Image/Bitmap.h"

#include "Runtime/Image/BlitConverter.h"

#include <algorithm>

namespace Vorna {
namespace {

/// Where along one axis the destination's pixels sample the source.
struct Stepping {
    BlitPosition start;
    BlitPosition step;
};

// `Nearest` samples the middle of each step: 4 pixels to 2 gives step 2 and start 1, thus pixels 1
// and 3. Bilinear shrinking starts half a pixel earlier, at 0.5 and 2.5, between the pixels to be
// mixed. Growing 2 to 4 steps by a third, from pixel 0 to pixel 1. A single destination pixel
// would divide by zero there without the `max`.
Stepping CalculateStepping(int32_t destinationSize, int32_t sourceSize, BlitMode mode)
{
    const BlitPosition extent = static_cast<BlitPosition>(sourceSize) * kBlitOnePixel;
    const BlitPosition step = extent / destinationSize;
    if (mode == BlitMode::Nearest)
        return {step / 2, step};
    if (destinationSize < sourceSize)
        return {step / 2 - kBlitOnePixel / 2, step};
    // Growing spreads the samples from the first source pixel to the last.
    return {0, (extent - kBlitOnePixel) / std::max(destinationSize - 1, 1)};
}

template <int32_t Bytes> void FillRow(uint8_t* row, size_t count, uint32_t value, uint32_t writeMask)
{
    // Bits outside `writeMask` are read back and stored unchanged.
    for (size_t x = 0; x < count; ++x)
        StorePixel<Bytes>(row, x, (value & writeMask) | (LoadPixel<Bytes>(row, x) & ~writeMask));
}

} // namespace

void Bitmap::Blit(const Bitmap& source, BlitMode mode) const
{
    if (IsEmpty() || source.IsEmpty())
        return;

    const bool sameLayout = m_Format == source.m_Format;
    const bool sameSize = m_Width == source.m_Width && m_Height == source.m_Height;
    // Equal sizes need no resampling in any mode, and `NoScale` never resamples, even when the
    // sizes differ.
    const bool resample = !sameSize && (mode == BlitMode::Nearest || mode == BlitMode::Bilinear);
    // Float pixels fail this test, so they can only reach `CopyRows`; a blit that would scale or
    // convert them does nothing.
    const bool convertible = m_Format.IsPackedInteger() && source.m_Format.IsPackedInteger();
    if (sameLayout && !resample)
        CopyRows(source);
    else if (convertible && !resample)
        ConvertRows(source);
    else if (convertible)
        ResampleRows(source, sameLayout ? mode : BlitMode::Nearest);
}

void Bitmap::CopyRows(const Bitmap& source) const
{
    const size_t bytes = GetPixelBytes(std::min(m_Width, source.m_Width));
    for (int32_t y = 0; y < std::min(m_Height, source.m_Height); ++y)
        std::memmove(GetRow(y), source.GetRow(y), bytes);
}

void Bitmap::ConvertRows(const Bitmap& source) const
{
    const BlitConverter convert = BlitConverter::Build(m_Format, source.m_Format, BlitMode::NoScale);
    const size_t count = std::min(m_Width, source.m_Width);
    for (int32_t y = 0; y < std::min(m_Height, source.m_Height); ++y)
        convert({.destination = GetRow(y), .source = source.GetRow(y), .count = count});
}

void Bitmap::ResampleRows(const Bitmap& source, BlitMode mode) const
{
    const BlitConverter convert = BlitConverter::Build(m_Format, source.m_Format, mode);
    const Stepping across = CalculateStepping(m_Width, source.m_Width, mode);
    const Stepping down = CalculateStepping(m_Height, source.m_Height, mode);
    for (int32_t y = 0; y < m_Height; ++y) {
        // Start and step are never negative, so the shift gives the row and the remainder the
        // fraction: position 2.5 yields row 2, next row 3 and one half. The last row has no
        // successor and is passed as its own.
        const BlitPosition position = down.start + y * down.step;
        const auto sourceY = static_cast<int32_t>(position >> kBlitFractionBits);
        convert({.destination = GetRow(y),
                 .source = source.GetRow(sourceY),
                 .count = static_cast<size_t>(m_Width),
                 .xStart = across.start,
                 .xStep = across.step,
                 .nextSource = source.GetRow(std::min(sourceY + 1, source.m_Height - 1)),
                 .lastSourceColumn = static_cast<size_t>(source.m_Width - 1),
                 .yFraction = static_cast<uint32_t>(position % kBlitOnePixel)});
    }
}

void Bitmap::Fill(uint32_t color, FillChannels channels) const
{
    if (IsEmpty() || !m_Format.IsPackedInteger())
        return;

    // In `Alpha8` the colour masks are all zero, so filling only the colour leaves its pixels as
    // they are.
    uint32_t writeMask = 0;
    if (HasAny(channels, FillChannels::Color))
        writeMask |= m_Format.redMask | m_Format.greenMask | m_Format.blueMask;
    if (HasAny(channels, FillChannels::Alpha))
        writeMask |= m_Format.alphaMask;

    const PixelMapping mapping(m_Format, kBitmapARGB8888);
    const uint32_t value = m_Format.IsLuminance() ? mapping.ToLuminance(color) : mapping.ToColor(color);
    // Indexed by bytes per pixel less one; the `IsPackedInteger` test above keeps that within the
    // table.
    constexpr std::array kFillers = {FillRow<1>, FillRow<2>, FillRow<3>, FillRow<4>};
    for (int32_t y = 0; y < m_Height; ++y)
        kFillers[m_Format.GetBytesPerPixel() - 1](GetRow(y), m_Width, value, writeMask);
}

void Bitmap::FlipY() const
{
    if (IsEmpty() || !(m_Format.IsPackedInteger() || m_Format.kind == BitmapFormat::Kind::Float))
        return;
    // With an odd height the middle row stays where it is.
    for (int32_t low = 0, high = m_Height - 1; low < high; ++low, --high)
        std::swap_ranges(GetRow(low), GetRow(low) + GetPixelBytes(m_Width), GetRow(high));
}

} // namespace Vorna

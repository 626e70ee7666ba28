/*
 * Builds the function that turns one row of source pixels into destination pixels, choosing among
 * template instances once so that the choice is not repeated per pixel. `Build` asks
 * `PickRowFunction`, which goes by the mode to a filter, a plain sampler or a converter. Filters
 * and converters prefer an instance with constant masks and otherwise fall back on one specialised
 * only by bytes per pixel. The instances share one signature and ignore the arguments that their
 * constants replace. What differs between rows arrives in `BlitRow`.
 */
#include "Runtime/Image/BlitConverter.h"

#include <algorithm>
#include <utility>

namespace Vorna {
namespace {

using RowFunction = BlitConverter::RowFunction;

/// The layouts whose loops are compiled with their masks as constants.
constexpr std::array kFastLayouts = {kBitmapRGB332,   kBitmapRGB565,   kBitmapRGB888,
                                     kBitmapARGB1555, kBitmapARGB4444, kBitmapARGB8888};
constexpr size_t kPixelSizeCount = 4;

// Gives `kFastLayouts.size()` for a layout that is not in the list, so callers compare the result
// with that size before they use it as an index.
size_t FindFastLayout(const BitmapFormat& format)
{
    return std::ranges::find(kFastLayouts, format) - kFastLayouts.begin();
}

/// Calls `pick` with `index` as its template argument.
template <size_t Count> RowFunction PickByIndex(size_t index, auto pick)
{
    // Expands to a table with one instance for each number below `Count`, which turns a run-time
    // index into a compile-time one. The index is not checked and must be below `Count`.
    return [&]<size_t... Index>(std::index_sequence<Index...>) {
        const RowFunction choices[] = { pick.template operator()<Index>()... };
        return choices[index];
    }(std::make_index_sequence<Count>());
}

// Conversion

template <int32_t ToBytes, int32_t FromBytes, bool Nearest> void MapRow(const BlitRow& row, auto map)
{
    for (size_t i = 0; i < row.count; ++i) {
        // Multiplying from the start, rather than adding up steps, makes each column independent
        // of the previous one. With `xStart` 0x8000 and `xStep` 0x18000 (half a pixel, then one
        // and a half) the columns are 0, 2 and 3. Without `Nearest` both fields are ignored.
        const size_t column = Nearest ? (row.xStart + i * row.xStep) >> kBlitFractionBits : i;
        StorePixel<ToBytes>(row.destination, i, map(LoadPixel<FromBytes>(row.source, column)));
    }
}

template <int32_t Bytes> void SampleRow(BitmapFormat, PixelMapping, BlitRow row)
{
    MapRow<Bytes, Bytes, true>(row, [](uint32_t pixel) { return pixel; });
}

template <int32_t ToBytes, int32_t FromBytes, bool Nearest>
void ConvertRow(BitmapFormat destination, PixelMapping mapping, BlitRow row)
{
    // The kind of destination is tested once, outside the loops, as it cannot change within a row.
    if (destination.IsLuminance())
        MapRow<ToBytes, FromBytes, Nearest>(row, [&](uint32_t pixel) { return mapping.ToLuminance(pixel); });
    else
        MapRow<ToBytes, FromBytes, Nearest>(row, [&](uint32_t pixel) { return mapping.ToColor(pixel); });
}

/// Between these layouts alpha, unlike colour, grows by repeating its bits: opaque stays opaque.
template <BitmapFormat To, BitmapFormat From> uint32_t ConvertFastPixel(uint32_t pixel)
{
    static constexpr PixelMapping kMapping(To, From);
    const uint32_t converted = kMapping.ToColor(pixel);
    // A source without alpha must stay out of this branch, since its mask would make the divisor
    // below zero.
    if constexpr (From.alphaMask != 0 && std::popcount(From.alphaMask) < std::popcount(To.alphaMask)) {
        constexpr int32_t kAlphaShift = std::countr_zero(From.alphaMask);
        // The factor that repeats the bits. For a source alpha in bits 12 to 15 and a destination
        // mask of 0xFF000000 it is 0xFF000000 / 15 = 0x11000000, so alpha 0xA becomes 0xAA000000.
        constexpr uint32_t kAlphaUnit = To.alphaMask / (From.alphaMask >> kAlphaShift);
        return converted | (pixel >> kAlphaShift) * kAlphaUnit;
    }
    return converted;
}

template <BitmapFormat To, BitmapFormat From, bool Nearest> void ConvertFastRow(BitmapFormat, PixelMapping, BlitRow row)
{
    MapRow<To.GetBytesPerPixel(), From.GetBytesPerPixel(), Nearest>(
        row, [](uint32_t pixel) { return ConvertFastPixel<To, From>(pixel); });
}

RowFunction PickSampler(const BitmapFormat& format)
{
    constexpr RowFunction kSamplers[] = {SampleRow<1>, SampleRow<2>, SampleRow<3>, SampleRow<4>};
    // The layout must have one to four bytes per pixel; other sizes would index outside the table.
    return kSamplers[format.GetBytesPerPixel() - 1];
}

template <bool Nearest> RowFunction PickConverter(const BitmapFormat& to, const BitmapFormat& from)
{
    constexpr size_t kFastCount = kFastLayouts.size();
    const size_t fastTo = FindFastLayout(to);
    const size_t fastFrom = FindFastLayout(from);
    // Both layouts must be in the list; if one is missing, the pair takes the general route below.
    // The index is split again by the same factor: destination 5 and source 1 give 5 * 6 + 1 = 31,
    // and 31 / 6 = 5, 31 % 6 = 1.
    if (fastTo < kFastCount && fastFrom < kFastCount) {
        return PickByIndex<kFastCount * kFastCount>(fastTo * kFastCount + fastFrom, []<size_t Pair> {
            return ConvertFastRow<kFastLayouts[Pair / kFastCount], kFastLayouts[Pair % kFastCount], Nearest>;
        });
    }

    // Sizes are counted from zero here and get their one back in the template arguments. Four
    // bytes from two give 3 * 4 + 1 = 13, which splits into 13 / 4 + 1 = 4 and 13 % 4 + 1 = 2.
    const size_t sizes = (to.GetBytesPerPixel() - 1) * kPixelSizeCount + from.GetBytesPerPixel() - 1;
    return PickByIndex<kPixelSizeCount * kPixelSizeCount>(
        sizes, []<size_t Pair> { return ConvertRow<Pair / kPixelSizeCount + 1, Pair % kPixelSizeCount + 1, Nearest>; });
}

// Filtering

/// The four source pixels around a position, and how far the position lies from the first.
struct Footprint {
    // The first digit is the row and the second the column. `FilterFootprints` fills the fields by
    // position, so their order matters.
    uint32_t p00, p01, p10, p11;
    uint32_t xFraction, yFraction;

    /// Interpolates what `extract` takes from each pixel, with weights cut to `WeightBits`. Every step truncates.
    template <int32_t WeightBits> [[gnu::always_inline]] uint32_t Interpolate(const ChannelShift& extract) const
    {
        // The two weights add up to 1 << `WeightBits`, so the result never exceeds the larger
        // input. An eight-bit channel with 16-bit weights still fits into 32 bits. With five bits,
        // a fraction of 0x8000 weighs 16, and 31 mixed with 0 gives 31 * 16 >> 5 = 15.
        const auto mix = [](uint32_t a, uint32_t b, uint32_t fraction) {
            const uint32_t weight = fraction >> (kBlitFractionBits - WeightBits);
            return (a * ((1u << WeightBits) - weight) + b * weight) >> WeightBits;
        };
        return mix(mix(extract(p00), extract(p01), xFraction), mix(extract(p10), extract(p11), xFraction), yFraction);
    }
};

template <int32_t Bytes> void FilterFootprints(const BlitRow& row, auto filter)
{
    for (size_t i = 0; i < row.count; ++i) {
        const BlitPosition x = row.xStart + i * row.xStep;
        const size_t column = x >> kBlitFractionBits;
        // The last column has no right neighbour and is mixed with itself instead of with bytes
        // past the row. `column` is not limited, so the caller's start and step must keep it
        // inside the row.
        const size_t next = std::min(column + 1, row.lastSourceColumn);
        const Footprint footprint = {LoadPixel<Bytes>(row.source, column),     LoadPixel<Bytes>(row.source, next),
                                     LoadPixel<Bytes>(row.nextSource, column), LoadPixel<Bytes>(row.nextSource, next),
                                     static_cast<uint32_t>(x % kBlitOnePixel), row.yFraction};
        StorePixel<Bytes>(row.destination, i, filter(footprint));
    }
}

/// Filters a channel as the eight bits that end at its top bit, even where the lower ones are a neighbour's.
class ByteChannelFilter {
public:
    explicit ByteChannelFilter(uint32_t mask)
        : m_Extract(ChannelShift::Between(mask, 0xFF)), m_Insert(ChannelShift::Between(0xFF, mask))
    {
        // Lets the whole eight-bit window through, not just the channel's own bits, so the bits
        // below a narrow channel take part in the interpolation.
        m_Extract.mask = 0xFF;
    }

    uint32_t operator()(const Footprint& footprint) const
    {
        return m_Insert(footprint.Interpolate<kBlitFractionBits>(m_Extract));
    }

private:
    ChannelShift m_Extract;
    ChannelShift m_Insert;
};

template <int32_t Bytes> void FilterRow(BitmapFormat format, PixelMapping, BlitRow row)
{
    const ByteChannelFilter red(format.redMask), green(format.greenMask), blue(format.blueMask),
        alpha(format.alphaMask);
    // For luminance, red and green are left out, which saves two interpolations per pixel.
    if (format.IsLuminance())
        FilterFootprints<Bytes>(row, [&](const Footprint& at) { return blue(at) | alpha(at); });
    else
        FilterFootprints<Bytes>(row, [&](const Footprint& at) { return red(at) | green(at) | blue(at) | alpha(at); });
}

/// Filters a channel in its own width. A single bit is not filtered but taken from the first pixel.
template <uint32_t Mask, int32_t WeightBits> uint32_t FilterFastChannel(const Footprint& footprint)
{
    // This also covers a channel the layout lacks: its mask of 0 yields 0, and the shift below is
    // never formed from an empty mask.
    if constexpr (std::popcount(Mask) <= 1) {
        return footprint.p00 & Mask;
    } else {
        // Moves the channel down to bit 0 for the interpolation. A green mask of 0x7E0 gives a
        // shift of 5 and a mask of 0x3F. As mixing cannot exceed its inputs, the result needs no
        // mask when shifted back.
        constexpr int32_t kShift = std::countr_zero(Mask);
        return footprint.Interpolate<WeightBits>({0, kShift, Mask >> kShift}) << kShift;
    }
}

template <BitmapFormat Format, int32_t WeightBits> void FilterFastRow(BitmapFormat, PixelMapping, BlitRow row)
{
    FilterFootprints<Format.GetBytesPerPixel()>(row, [](const Footprint& at) {
        return FilterFastChannel<Format.redMask, WeightBits>(at) | FilterFastChannel<Format.greenMask, WeightBits>(at) |
               FilterFastChannel<Format.blueMask, WeightBits>(at) | FilterFastChannel<Format.alphaMask, WeightBits>(at);
    });
}

template <BitmapFormat Format, int32_t WeightBits>
constexpr std::pair<BitmapFormat, RowFunction> kFastFilter = {Format, FilterFastRow<Format, WeightBits>};

RowFunction PickFilter(const BitmapFormat& format)
{
    static constexpr std::array kFastFilters = {
        kFastFilter<kBitmapARGB8888, 8>,
        kFastFilter<kBitmapRGB888, 8>,
        kFastFilter<kBitmapRGB565, 5>,
        kFastFilter<kBitmapARGB1555, 5>,
        kFastFilter<kBitmapARGB4444, 4>,
        // With whole weights these equal the general filter. Most mip maps are made by them.
        kFastFilter<GetBitmapFormatForTextureFormat(TextureFormat::RGB24), kBlitFractionBits>,
        kFastFilter<GetBitmapFormatForTextureFormat(TextureFormat::RGBA32), kBlitFractionBits>,
        kFastFilter<GetBitmapFormatForTextureFormat(TextureFormat::ARGB32), kBlitFractionBits>,
    };
    // The first equal layout wins. Layouts not listed use the general filter for their pixel size.
    for (const auto& [layout, filter] : kFastFilters) {
        if (layout == format)
            return filter;
    }
    constexpr RowFunction kFilters[] = {FilterRow<1>, FilterRow<2>, FilterRow<3>, FilterRow<4>};
    return kFilters[format.GetBytesPerPixel() - 1];
}

RowFunction PickRowFunction(const BitmapFormat& to, const BitmapFormat& from, BlitMode mode)
{
    // Bilinear looks at the source layout alone, because a filter writes the layout it reads.
    // Equal layouts skip conversion only in `Nearest`; the default case sends them through a
    // converter too.
    switch (mode) {
    case BlitMode::Bilinear: return PickFilter(from);
    case BlitMode::Nearest: return to == from ? PickSampler(from) : PickConverter<true>(to, from);
    default: return PickConverter<false>(to, from);
    }
}

} // namespace

BlitConverter BlitConverter::Build(const BitmapFormat& destination, const BitmapFormat& source, BlitMode mode)
{
    return {destination, source, PickRowFunction(destination, source, mode)};
}

} // namespace Vorna

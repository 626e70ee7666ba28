/*
 * Tests conversion, scaling, filling and flipping of bitmaps in many pixel layouts. Canvas turns
 * plain integers into padded rows, lends them out as a Bitmap and reads them back as integers, so
 * expected values can be written as numbers. For conversions the expected pixels come from
 * ConvertSlowly, a bit-by-bit model built on MoveBits, and fixed tables pin down the rounding that
 * the model and the filters share out between them.
 */
#include "Runtime/Image/Bitmap.h"

#include <random>

namespace Vorna {
namespace {

using testing::Each;
using testing::ElementsAre;
using Pixels = std::vector<uint32_t>;

const BitmapFormat kAlpha8 = GetBitmapFormatForTextureFormat(TextureFormat::Alpha8);
const BitmapFormat kRGB24 = GetBitmapFormatForTextureFormat(TextureFormat::RGB24);
const BitmapFormat kRGBA32 = GetBitmapFormatForTextureFormat(TextureFormat::RGBA32);
const BitmapFormat kARGB32 = GetBitmapFormatForTextureFormat(TextureFormat::ARGB32);
constexpr BitmapFormat kA8L8 = BitmapFormat::InitLuminanceAlpha(16, 0xFF, 0xFF00);
constexpr BitmapFormat kBGR565 = BitmapFormat::InitRGBA(16, 0x001F, 0x07E0, 0xF800, 0);

/// Pixels given as integers, stored with a spare byte between the rows and none after the last.
class Canvas {
public:
    // The members must stay declared in this order, because GetOffset reads the format and width
    // to size the bytes. Two rows of two 3-byte pixels start at 0, 3, 7 and 10 and take 13 bytes.
    // The pixel count has to be a multiple of the width.
    Canvas(const BitmapFormat& format, int32_t width, Pixels pixels)
        : m_Format(format), m_Width(width), m_Count(pixels.size()), m_Bytes(GetOffset(m_Count) - 1)
    {
        for (size_t i = 0; i < m_Count; ++i)
            std::memcpy(&m_Bytes[GetOffset(i)], &pixels[i], format.GetBytesPerPixel());
    }

    // The bitmap works on this canvas's own bytes, so it must not outlive the canvas, and whatever
    // it writes shows up in Read.
    Bitmap View() { return Bitmap(m_Width, m_Count / m_Width, GetOffset(m_Width), m_Format, m_Bytes.data()); }

    Pixels Read() const
    {
        // Pixels start at zero, so the bytes that a narrow layout lacks read as 0: ~0u stored in
        // three bytes comes back as 0xFFFFFF.
        Pixels pixels(m_Count);
        for (size_t i = 0; i < m_Count; ++i)
            std::memcpy(&pixels[i], &m_Bytes[GetOffset(i)], m_Format.GetBytesPerPixel());
        return pixels;
    }

    Pixels BlitTo(const BitmapFormat& format, int32_t width, int32_t height, BlitMode mode)
    {
        // The destination starts out zeroed, so a pixel that the blit does not reach reads as 0.
        Canvas destination(format, width, Pixels(width * height));
        destination.View().Blit(View(), mode);
        return destination.Read();
    }

private:
    size_t GetOffset(size_t pixel) const { return pixel * m_Format.GetBytesPerPixel() + pixel / m_Width; }

    BitmapFormat m_Format;
    int32_t m_Width;
    size_t m_Count;
    std::vector<uint8_t> m_Bytes;
};

/// Copies a channel one bit at a time from the top; with `repeat`, starts over when the source runs out.
uint32_t MoveBits(uint32_t pixel, uint32_t from, uint32_t to, bool repeat = false)
{
    // Bits pair up from the top of both masks. Five set bits moved into eight give 0xF8, the low
    // three staying zero; with repeat, a 4-bit 0x8 becomes 0x88. An empty source mask gives 0.
    uint32_t moved = 0;
    for (uint32_t left = from; left && to; to -= std::bit_floor(to)) {
        moved |= pixel & std::bit_floor(left) ? std::bit_floor(to) : 0;
        left -= std::bit_floor(left);
        if (!left && repeat)
            left = from;
    }
    return moved;
}

uint32_t ConvertSlowly(uint32_t pixel, const BitmapFormat& from, const BitmapFormat& to)
{
    // Equal layouts keep the raw pixel, including bits that belong to no mask.
    if (from == to)
        return pixel;
    // Only these pairs repeat alpha bits, so a 1-bit alpha of 1 becomes 0xF or 0xFF. Other
    // widenings fill with zeros.
    const bool repeatAlpha =
        (from == kBitmapARGB1555 || from == kBitmapARGB4444) && (to == kBitmapARGB4444 || to == kBitmapARGB8888);
    // A source without alpha counts as opaque and sets every alpha bit of the target.
    const uint32_t alpha = from.alphaMask ? MoveBits(pixel, from.alphaMask, to.alphaMask, repeatAlpha) : to.alphaMask;
    // Luminance lives in the blue mask, so all three colours are read from there.
    const uint32_t red = from.IsLuminance() ? from.blueMask : from.redMask;
    const uint32_t green = from.IsLuminance() ? from.blueMask : from.greenMask;
    if (!to.IsLuminance()) {
        return MoveBits(pixel, red, to.redMask) | MoveBits(pixel, green, to.greenMask) |
               MoveBits(pixel, from.blueMask, to.blueMask) | alpha;
    }
    // Each term is rounded down by itself: white gives 76 + 149 + 29 = 254, not 255.
    const uint32_t luminance = MoveBits(pixel, red, 0xFF) * 299 / 1000 + MoveBits(pixel, green, 0xFF) * 587 / 1000 +
                               MoveBits(pixel, from.blueMask, 0xFF) * 114 / 1000;
    return MoveBits(luminance, 0xFF, to.blueMask) | alpha;
}

TEST(Bitmap, ConvertsAndSamplesEveryPairOfLayouts)
{
    const BitmapFormat layouts[] = {kBitmapL8,       kBitmapRGB332, kBitmapRGB565, kBitmapRGB888, kBitmapARGB1555,
                                    kBitmapARGB4444, kAlpha8,       kRGB24,        kRGBA32,       kARGB32,
                                    kBitmapARGB8888, kA8L8,         kBGR565};
    std::mt19937 random;
    for (const BitmapFormat& from : layouts) {
        // The first pixel has all bits set. The generator goes in by reference, since a copy would
        // repeat the same noise for every source layout.
        Pixels noise(16, ~0u);
        std::generate(noise.begin() + 1, noise.end(), std::ref(random));
        Canvas source(from, 4, noise);
        for (const BitmapFormat& to : layouts) {
            SCOPED_TRACE(testing::Message() << "layout " << &from - layouts << " to " << &to - layouts);
            // Read back rather than taken from the noise, to drop the bits that the layout cannot
            // store.
            Pixels all = source.Read();
            for (uint32_t& pixel : all)
                pixel = ConvertSlowly(pixel, from, to);
            EXPECT_EQ(source.BlitTo(to, 4, 4, BlitMode::Bilinear), all);
            // A wider destination keeps its fifth pixel at 0, and the source rows beyond the first
            // are left out.
            EXPECT_THAT(source.BlitTo(to, 5, 1, BlitMode::NoScale), ElementsAre(all[0], all[1], all[2], all[3], 0));
            // Between different layouts, bilinear mode samples the nearest pixel and does not
            // filter. Halving 4 x 4 takes columns and rows 1 and 3, hence pixels 5, 7, 13 and 15.
            EXPECT_THAT(source.BlitTo(to, 2, 2, from == to ? BlitMode::Nearest : BlitMode::Bilinear),
                        ElementsAre(all[5], all[7], all[13], all[15]));
        }
    }
}

TEST(Bitmap, WidensWithZerosExceptTheAlphaOfStandardLayouts)
{
    const struct {
        BitmapFormat from, to;
        uint32_t pixel, expected;
    } cases[] = {
        {kBitmapRGB565, kRGBA32, 0xFFFF, 0xFFF8FCF8},
        {kBitmapARGB1555, kRGBA32, 0x8000, 0x80000000},
        {kBitmapARGB4444, kBitmapARGB8888, 0x8F00, 0x88F00000},
        {kRGB24, kA8L8, 0xFFFFFF, 0xFFFE},
        {kRGBA32, kARGB32, 0x44332211, 0x33221144},
    };
    for (const auto& [from, to, pixel, expected] : cases)
        EXPECT_THAT(Canvas(from, 1, {pixel}).BlitTo(to, 1, 1, BlitMode::NoScale), ElementsAre(expected));
}

TEST(Bitmap, FiltersWithTheWeightsOfEachLayout)
{
    // Growing 2 pixels to 4 samples at 0, 0x5555, 0xAAAA and 0xFFFF, of which a layout keeps 16, 8, 5 or 4 bits.
    const struct {
        BitmapFormat format;
        Pixels source, expected;
    } cases[] = {
        {kRGBA32, {0x000000FF, 0xFF00C800}, {0x000000FF, 0x540042AA, 0xA9008555, 0xFE00C700}},
        {kRGB24, {0, 0xC80000}, {0, 0x420000, 0x850000, 0xC70000}},
        {kA8L8, {0xFF00, 0x00FF}, {0xFF00, 0xAA54, 0x55A9, 0x00FE}},
        {kBitmapARGB8888, {0xFF000000, 0x00C80000}, {0xFF000000, 0xAA420000, 0x55840000, 0x00C70000}},
        {kBitmapRGB888, {0, 0xC8}, {0, 0x42, 0x84, 0xC7}},
        {kBitmapRGB565, {0, 63 << 5}, {0, 19 << 5, 41 << 5, 61 << 5}},
        {kBitmapARGB1555, {0x8000, 31}, {0x8000, 0x8000 | 9, 0x8000 | 20, 0x8000 | 30}},
        {kBitmapARGB4444, {0xF000, 0x000F}, {0xF000, 0xA004, 0x5009, 0x000E}},
        // Green is filtered with two bits of red below it: 252 * 2 / 3 would fall just short of 42 << 2.
        {kBGR565, {0, 0x07FF}, {0, 21 << 5 | 10, 42 << 5 | 20, 63 << 5 | 30}},
    };
    for (const auto& [format, source, expected] : cases) {
        EXPECT_EQ(Canvas(format, 2, source).BlitTo(format, 4, 1, BlitMode::Bilinear), expected);
        // The same two pixels as a column must give the same values, as rows are weighted like
        // columns.
        EXPECT_EQ(Canvas(format, 1, source).BlitTo(format, 1, 4, BlitMode::Bilinear), expected);
        // A single pixel has no neighbour to blend with and has to fill the whole destination
        // unchanged.
        EXPECT_THAT(Canvas(format, 1, {source[1]}).BlitTo(format, 3, 2, BlitMode::Bilinear), Each(source[1]));
    }
}

TEST(Bitmap, HalvingAveragesFourPixels)
{
    // The left block sums to 0 + 11 + 20 + 31 = 62, and 15.5 is rounded down to 15.
    Canvas source(kAlpha8, 4, {0, 11, 100, 100, 20, 31, 200, 200});
    EXPECT_THAT(source.BlitTo(kAlpha8, 2, 1, BlitMode::Bilinear), ElementsAre(15, 150));
}

TEST(Bitmap, FillsOnlyTheChosenChannels)
{
    // The fill colour is alpha 0x80, red 0xFF, green 0x40, blue 0x20, over bytes of 0x11 that
    // reveal untouched channels. A layout without the chosen channel keeps its pixels.
    const struct {
        BitmapFormat format;
        FillChannels channels;
        uint32_t expected;
    } cases[] = {
        {kRGBA32, FillChannels::Color, 0x112040FF}, {kRGBA32, FillChannels::Alpha, 0x80111111},
        {kRGB24, FillChannels::All, 0x2040FF},      {kAlpha8, FillChannels::Color, 0x11},
        {kAlpha8, FillChannels::Alpha, 0x80},       {kA8L8, FillChannels::All, 0x8000 | (76 + 37 + 3)},
    };
    for (const auto& [format, channels, expected] : cases) {
        Canvas canvas(format, 2, Pixels(4, 0x11111111));
        canvas.View().Fill(0x80FF4020, channels);
        EXPECT_THAT(canvas.Read(), Each(expected));
    }
}

TEST(Bitmap, FlipsAroundTheMiddleRow)
{
    // The value 0x60000 has only its third byte set, which shows that whole 3-byte pixels move.
    // Order within a row stays.
    Canvas canvas(kRGB24, 2, {1, 2, 3, 4, 5, 0x60000});
    canvas.View().FlipY();
    EXPECT_THAT(canvas.Read(), ElementsAre(5, 0x60000, 3, 4, 1, 2));
}

TEST(Bitmap, OnlyCopiesAndFlipsFloatPixels)
{
    const BitmapFormat format = GetBitmapFormatForTextureFormat(TextureFormat::ARGBFloat);
    const float source[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::array<float, 8> pixels{};
    const Bitmap bitmap(1, 2, 16, format, pixels.data());

    // Neither a different size nor a different layout is handled for float pixels, and Fill does
    // nothing, so the zeros remain.
    bitmap.Blit(Bitmap::ForReading(1, 1, 16, format, source), BlitMode::Nearest);
    bitmap.Blit(Bitmap::ForReading(1, 2, 4, kRGBA32, source), BlitMode::NoScale);
    bitmap.Fill(~0u, FillChannels::All);
    EXPECT_THAT(pixels, Each(0));

    // With equal size and layout the pixels are copied as they are, whatever the mode.
    bitmap.Blit(Bitmap::ForReading(1, 2, 16, format, source), BlitMode::Bilinear);
    bitmap.FlipY();
    EXPECT_THAT(pixels, ElementsAre(5, 6, 7, 8, 1, 2, 3, 4));
}

} // namespace
} // namespace Vorna

/*
 * Reads the device's pixels into memory and compares, samples or saves them there. Comparisons all
 * go through AreClose, so the matchers and CountDifferences judge a tolerance alike.
 */
#include "Tests/Support/Pictures/Picture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGEncoding.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {

namespace {

// The channel that is furthest off decides, and a gap equal to the tolerance still counts as
// close.
bool AreClose(const ColorRGBA& first, const ColorRGBA& second, float tolerance, bool withAlpha)
{
    const ColorRGBA gap = first - second;
    return std::max({std::abs(gap.r), std::abs(gap.g), std::abs(gap.b), withAlpha ? std::abs(gap.a) : 0}) <= tolerance;
}

std::string Describe(const ColorRGBA& color)
{
    return FormatString("(%.3f, %.3f, %.3f, %.3f)", color.r, color.g, color.b, color.a);
}

MATCHER_P3(IsCloseTo, expected, tolerance, withAlpha, (negation ? "is not near " : "is near ") + Describe(expected))
{
    *result_listener << "which is " << Describe(arg);
    return AreClose(arg, expected, tolerance, withAlpha);
}

} // namespace

Picture Picture::Capture(PixelSize size)
{
    Picture picture;
    picture.m_Size = size;
    picture.m_Pixels.resize(size.width * size.height);
    EXPECT_TRUE(GetGfxDevice().CaptureScreenshot({0, 0, size.width, size.height}, picture.m_Pixels));
    return picture;
}

// Rows lie one after another: in a picture 64 wide, (3, 2) is pixel 131. Only the final index is
// checked, so an `x` beyond the width reads from another row.
ColorRGBA Picture::At(int32_t x, int32_t y) const
{
    return ColorRGBA(m_Pixels.at(y * m_Size.width + x));
}

ColorRGBA Picture::Sample(float u, float v) const
{
    // The cap is for a share of 1: at a width of 64, 0.5 gives 32, while 1 would give 64 and is
    // held at 63.
    const auto toPixel = [](float share, int32_t side) { return std::min<int32_t>(share * side, side - 1); };
    return At(toPixel(u, m_Size.width), toPixel(v, m_Size.height));
}

int32_t Picture::CountDifferences(const Picture& other, float tolerance) const
{
    int32_t count = 0;
    // A smaller `other` makes at() throw.
    for (size_t i = 0; i < m_Pixels.size(); ++i)
        count += !AreClose(ColorRGBA(m_Pixels[i]), ColorRGBA(other.m_Pixels.at(i)), tolerance, false);
    return count;
}

void Picture::SavePNG(const std::string& path) const
{
    // RGB24 has no alpha, so the blit leaves it behind.
    const Image opaque(m_Size.width, m_Size.height, TextureFormat::RGB24);
    opaque.BlitImage(ImageReference::ForReading(m_Size.width, m_Size.height, TextureFormat::RGBA32, m_Pixels.data()),
                     BlitMode::NoScale);
    EXPECT_TRUE(WriteImageToPNGFile(opaque, path)) << path;
}

testing::Matcher<ColorRGBA> IsColor(const ColorRGBA& expected, float tolerance)
{
    return IsCloseTo(expected, tolerance, false);
}

testing::Matcher<ColorRGBA> IsColorAndAlpha(const ColorRGBA& expected, float tolerance)
{
    return IsCloseTo(expected, tolerance, true);
}

} // namespace Vorna

#pragma once

#include "Platform/Desktop/Display.h"
#include "Runtime/Math/Color.h"

#include <gmock/gmock.h>

namespace Vorna {

/// Pixels read back from the device. As everywhere in the engine, row 0 is the lowest.
class Picture {
public:
    /// From the lower left corner of what the device is drawing into: the window, or the active render texture.
    static Picture Capture(PixelSize size);

    PixelSize GetSize() const { return m_Size; }
    ColorRGBA At(int32_t x, int32_t y) const;
    /// `u` and `v` run from 0 to 1 across the picture.
    ColorRGBA Sample(float u, float v) const;
    ColorRGBA GetCenter() const { return Sample(0.5f, 0.5f); }

    /// How many pixels differ from the other picture's, which has the same size, by more than the tolerance in red,
    /// green or blue.
    int32_t CountDifferences(const Picture& other, float tolerance) const;

    /// Without alpha, as a screen would show it. The test fails if the file cannot be written.
    void SavePNG(const std::string& path) const;

private:
    PixelSize m_Size;
    std::vector<ColorRGBA32> m_Pixels;
};

/// Room for a few roundings to eight bits.
inline constexpr float kColorTolerance = 3.0f / 255.0f;

/// `EXPECT_THAT(picture.GetCenter(), IsColor({1, 0, 0}))`. Alpha is ignored.
testing::Matcher<ColorRGBA> IsColor(const ColorRGBA& expected, float tolerance = kColorTolerance);
testing::Matcher<ColorRGBA> IsColorAndAlpha(const ColorRGBA& expected, float tolerance = kColorTolerance);

} // namespace Vorna

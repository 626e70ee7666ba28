#include "Platform/Desktop/ApplicationIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vorna {
namespace {

constexpr std::array<float, 3> kBackground = {28, 58, 104};
constexpr float kWhite = 255;

/// How far a point of the unit square lies outside the strokes of a V.
float DistanceToLetter(float x, float y)
{
    constexpr float kTop = 0.26f, kBottom = 0.76f, kHalfWidth = 0.24f, kHalfStroke = 0.08f;
    constexpr float kHeight = kBottom - kTop;

    // Seen from the tip, with the left stroke folded onto the right one.
    const float across = std::abs(x - 0.5f);
    const float up = kBottom - y;
    const float lengthSquared = kHalfWidth * kHalfWidth + kHeight * kHeight;
    const float along = std::clamp((across * kHalfWidth + up * kHeight) / lengthSquared, 0.0f, 1.0f);
    return std::hypot(across - along * kHalfWidth, up - along * kHeight) - kHalfStroke;
}

} // namespace

std::vector<uint32_t> DrawApplicationIcon(int32_t size)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const float distance = DistanceToLetter((x + 0.5f) / size, (y + 0.5f) / size) * size;
            const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
            uint32_t pixel = 0xFF;
            for (const float channel : kBackground)
                pixel = pixel << 8 | static_cast<uint32_t>(std::lerp(channel, kWhite, coverage));
            pixels.push_back(pixel);
        }
    }
    return pixels;
}

} // namespace Vorna

#pragma once

#include "Runtime/Math/Vector2.h"

#include <span>

namespace Vorna {

/// Gradient noise, roughly within -1..1 and 0 at whole coordinates. Mirrored about both axes, with a period of 256.
float PerlinNoise2D(float x, float y);

/// The lowest value that `PerlinNoise2D` comes near, and the range from it to the highest.
constexpr float kLowestNoise = -0.69f;
constexpr float kNoiseRange = 1.483f;

/// The same, moved to roughly 0..1.
inline float PerlinNoise01(float x, float y)
{
    return (PerlinNoise2D(x, y) - kLowestNoise) / kNoiseRange;
}

/// `PerlinNoise01` at each of the points, into `noise`, which is as long. Faster than a call for each point.
void SamplePerlinNoise01(std::span<const Vector2f> points, std::span<float> noise);

} // namespace Vorna

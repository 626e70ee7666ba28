#pragma once

namespace Vorna {

/// Gradient noise, roughly within -1..1 and 0 at whole coordinates. Mirrored about both axes, with a period of 256.
float PerlinNoise2D(float x, float y);

/// The same, moved to roughly 0..1.
inline float PerlinNoise01(float x, float y)
{
    constexpr float kLowestNoise = -0.69f;
    constexpr float kNoiseRange = 1.483f;
    return (PerlinNoise2D(x, y) - kLowestNoise) / kNoiseRange;
}

} // namespace Vorna

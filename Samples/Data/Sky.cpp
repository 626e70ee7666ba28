/*
 * Colours a direction of the sky in layers, each over the last: gradient, glow, stars, clouds,
 * sun. The order matters, as clouds cover the stars while the sun's disc is added on top of them.
 */
#include "Samples/Data/Sky.h"

#include "Samples/Data/Assets.h"

namespace Vorna::Sample {
namespace {

/// Space is cut into cells, a few of which have a star in their middle.
float GetStar(const Vector3f& direction)
{
    const Vector3f point = direction * 110;
    const Vector3f cell(Roundf(point.x), Roundf(point.y), Roundf(point.z));
    // A star fades out 0.42 from its middle, short of the cell's wall at 0.5, so none is cut off.
    return Ramp(0.92f, 1, Dice(cell.x + 1000 * cell.y, cell.z)) * Ramp(0.42f, 0, Magnitude(point - cell));
}

float GetCloudCover(const Vector3f& direction)
{
    const Vector2f onCeiling = Vector2f(direction.x * 0.6f, direction.z) / (direction.y + 0.12f);
    return Ramp(0.5f, 0.72f, Noise(onCeiling / 12, 11, 5)) * Ramp(0.01f, 0.12f, direction.y);
}

} // namespace

ColorRGBA Sky::GetColor(const Vector3f& direction) const
{
    if (direction.y <= 0)
        return haze;

    // The straight distance between unit vectors, from 0 at the sun to 2 opposite it.
    const float fromSun = Magnitude(direction - Normalize(toSun));
    const float nearSun = std::exp(-2.6f * fromSun);
    ColorRGBA color = Lerp(Lerp(haze, low, Ramp(-0.02f, 0.16f, direction.y)), high, Ramp(0.03f, 0.45f, direction.y));
    color += glow * nearSun;
    if (starlight > 0)
        color += ColorRGBA::kWhite * (starlight * GetStar(direction));
    color = Lerp(color, cloud + glow * (1.6f * nearSun), 0.8f * GetCloudCover(direction));
    color += sunlight * (2 * Ramp(0.036f, 0.03f, fromSun) + 0.6f * std::exp(-18 * fromSun));
    return Lerp(haze, color, Ramp(0, 0.04f, direction.y));
}

} // namespace Vorna::Sample

#pragma once

#include "Runtime/Math/Color.h"

namespace Vorna::Sample {

struct Sky {
    Vector3f toSun; ///< Or to the moon; of any length.
    ColorRGBA sunlight;
    ColorRGBA haze; ///< At the horizon, and so the colour of the fog.
    ColorRGBA low;
    ColorRGBA high;
    ColorRGBA glow;  ///< Around the sun.
    ColorRGBA cloud; ///< Far from the sun.
    float starlight = 0;

    ColorRGBA GetColor(const Vector3f& direction) const;
};

} // namespace Vorna::Sample

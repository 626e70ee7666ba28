#pragma once

#include "Runtime/Camera/ColoredVertex.h"
#include "Runtime/Camera/Flares/Flare.h"

#include <span>

namespace Vorna {

/// What one flare looks like this frame, in the camera's space (which looks down -z).
struct FlareView {
    Vector3f point;       ///< Where the flare is.
    float intensity;      ///< Its brightness times how visible it is, after the fog.
    ColorRGBA lightColor; ///< For the elements that take their owner's colour.
    int32_t textureLayout;
    Vector2f texelInset;
};

/// Four vertices for each element, in order, as quads; the elements that `out` has no room for are left out.
void WriteFlareQuads(std::span<const FlareElement> elements, const FlareView& view, std::span<ColoredVertex> out);

} // namespace Vorna

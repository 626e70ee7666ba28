#pragma once

#include "Runtime/Math/Ray.h"

#include <cstdint>

namespace Vorna {

/// Whether anything solid of the layers in the mask lies on the ray within the distance; the direction has unit length.
/// Physics supplies it; without it no flare is ever hidden.
using FlareOcclusionQuery = bool (*)(const Ray& ray, float distance, uint32_t layerMask);

void SetFlareOcclusionQuery(FlareOcclusionQuery query);

} // namespace Vorna

#pragma once

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Math/Vector2.h"

#include <optional>

namespace Vorna {

class FrustumClipper;
struct ShadowCameraData;
struct ShadowLight;

/// Of the rectangle of pixels that the light can reach.
Vector2f CalculateLightScreenSize(const ShadowLight& light, const ShadowCameraData& camera, FrustumClipper& clipper);

/// The side, a power of two, that suits a light of that size on the screen, its resolution level and the device.
int32_t GetShadowMapSize(const ShadowLight& light, Vector2f screenSize);

/// Halves the map until it takes no more than its share of the free video memory. Nothing when too little is left.
std::optional<TempBufferDescription> FitIntoVideoMemory(TempBufferDescription map);

} // namespace Vorna

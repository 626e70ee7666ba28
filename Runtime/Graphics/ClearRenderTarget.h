#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Color.h"

namespace Vorna {

/// Clears the screen or the active render texture. Where the driver cannot clear a render texture, a quad is drawn
/// over it instead, and the depth is then always the farthest. Either way the next draw must apply its pass anew.
void ClearRenderTarget(ClearBuffers buffers, const ColorRGBA& color, float depth = 1.0f);

} // namespace Vorna

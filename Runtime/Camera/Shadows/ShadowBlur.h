#pragma once

#include "Runtime/Graphics/RenderBufferManager.h"

namespace Vorna {

/// Softens shadows that were collected for the current camera's pixels, and leaves the result as the device's target.
/// Gives them back as they are when that cannot be done.
ScopedTempBuffer BlurScreenSpaceShadows(ScopedTempBuffer collected);

} // namespace Vorna

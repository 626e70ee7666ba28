#pragma once

#include <cstdint>

namespace Vorna {

struct GraphicsCaps;

/// Asks the current context what it can do, prints a summary, and applies the driver workarounds.
void FillGraphicsCapsGL(GraphicsCaps& caps);

/// The level that the other capabilities add up to.
int32_t CalculateShaderLevelGL(const GraphicsCaps& caps);

} // namespace Vorna

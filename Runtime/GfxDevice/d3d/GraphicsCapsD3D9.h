#pragma once

#include <cstdint>

namespace Vorna {

class D3D9Context;

/// Fills the GraphicsCaps from what the adapter says of itself, prints them, and takes back what cards and drivers
/// are known not to deliver. That may lower the context's own capabilities too.
void FillGraphicsCapsD3D9(D3D9Context& context, int32_t videoMemoryMB);

} // namespace Vorna

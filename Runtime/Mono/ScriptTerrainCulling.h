#pragma once

#include "Runtime/Camera/TerrainCulling.h"

namespace Vorna {

/// Calls into the managed `Terrain` class, once the engine's assembly is loaded; before that they do nothing.
TerrainCullingCalls GetScriptTerrainCullingCalls();

} // namespace Vorna

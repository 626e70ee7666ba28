#pragma once

#include "Runtime/Utilities/Flags.h"

#include <cstdint>

namespace Vorna {

/// What changed in a terrain, as its users hear it in "OnTerrainChanged". Scripts may send any other value.
enum class TerrainChangedFlags : int32_t {
    None = 0,
    HeightmapChanged = 1,
    PrototypesChanged = 2,
    TreesOrDetailsChanged = 4,
    SplatPrototypesChanged = 8,
    AlphamapsChanged = 16,
    DelayedHeightmapChanged = 32,
    Reloaded = 64,
    /// The last message a user hears: the data is about to go.
    WillBeDestroyed = 128,
    /// What a load announces.
    AfterLoad = HeightmapChanged | PrototypesChanged | TreesOrDetailsChanged | SplatPrototypesChanged |
                AlphamapsChanged | Reloaded,
};
template <> inline constexpr bool kIsFlagEnum<TerrainChangedFlags> = true;

} // namespace Vorna

#pragma once

#include "Tests/Support/Game/TestGame.h"

#include <cstdint>

namespace Vorna {

struct GridSize {
    int32_t columns;
    int32_t rows;

    int32_t GetCubeCount() const { return columns * rows; }
};

/// The grid of the crowd, which the load workload loads as a level.
inline constexpr GridSize kCrowd{100, 100};

/// Puts the grid, its camera and its light into the level, and gives the object whose children are the cubes.
StoredGameObject AddGrid(TestGame& game, DataFile& level, GridSize size);

} // namespace Vorna

#pragma once

#include <cstdint>

namespace Vorna {

// A terrain patch is a grid of 17 x 17 vertices; vertex (i, j) has index 17 i + j, with i along world x and j along
// world z. Where the patch next door is drawn one level coarser, the shared edge skips its odd vertices so that no
// crack opens between the two: the edge is stitched. An edge mask holds one bit for each edge, set while that edge is
// drawn at full resolution.

constexpr int32_t kPatchVerticesPerSide = 17;
constexpr int32_t kPatchVertexCount = kPatchVerticesPerSide * kPatchVerticesPerSide;

constexpr uint32_t kPatchEdgeLowX = 1;  ///< i = 0
constexpr uint32_t kPatchEdgeHighX = 2; ///< i = 16
constexpr uint32_t kPatchEdgeHighZ = 4; ///< j = 16
constexpr uint32_t kPatchEdgeLowZ = 8;  ///< j = 0
constexpr uint32_t kPatchEdgesAllFull = 15;

/// The triangle strip of a patch for the low four bits of `mask`, and its length in `count`. Each of the sixteen
/// strips is built on first request and then shared for the life of the process; callers copy from it and never free
/// it. Every triangle of a strip is wound as (0, 0), (0, 1), (1, 1). Main thread only.
const uint16_t* GetPatchIndices(uint32_t mask, uint32_t& count);

} // namespace Vorna

/*
 * Checks the ready-made index strips of a terrain patch as geometry, for the 16 ways in which its
 * four edges can be full or stitched. The strip for a mask is turned into triangles, and its
 * indices into points of a grid of 17 x 17 vertices, so that coverage, winding and the vertices
 * used along the edges can be tested without a mesh.
 */
#include "Runtime/Mesh/TriangleStrip.h"
#include "Runtime/Terrain/TerrainPatchIndices.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace Vorna {
namespace {

struct GridPoint {
    float i, j;
};

GridPoint ToGrid(uint32_t index)
{
    // Index 20 is vertex (1, 3), with 17 vertices to a row.
    return {static_cast<float>(index / kPatchVerticesPerSide), static_cast<float>(index % kPatchVerticesPerSide)};
}

/// Twice the signed area in the (i, j) plane; (0, 0), (0, 1), (1, 1) gives -1.
float Cross(GridPoint a, GridPoint b, GridPoint c)
{
    return (b.i - a.i) * (c.j - a.j) - (b.j - a.j) * (c.i - a.i);
}

std::vector<uint32_t> GetTriangles(uint32_t mask)
{
    uint32_t count = 0;
    const uint16_t* strip = GetPatchIndices(mask, count);
    std::vector<uint32_t> triangles;
    AppendStripAsTriangles<uint16_t>(std::span(strip, count), triangles);
    return triangles;
}

int CountStitchedEdges(uint32_t mask)
{
    // A set bit means a full edge, so mask 0 has four stitched edges and mask 15 none.
    return 4 - std::popcount(mask & kPatchEdgesAllFull);
}

TEST(TerrainPatchIndices, CoverEveryCellOnceWithOneWindingForEveryMask)
{
    // Points inside each cell that lie on no line between two vertices of the grid a few steps apart.
    constexpr std::array<GridPoint, 4> kOffsets = {{{0.31f, 0.57f}, {0.73f, 0.21f}, {0.17f, 0.89f}, {0.61f, 0.43f}}};
    for (uint32_t mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        const std::vector<uint32_t> triangles = GetTriangles(mask);
        // 16 x 16 cells of two triangles make 1536 indices. A stitched edge joins its 16 steps in
        // pairs and so saves 8 triangles, or 24 indices.
        EXPECT_EQ(triangles.size(), 1536u - 24u * CountStitchedEdges(mask));

        std::array<int, 16 * 16 * kOffsets.size()> hits{};
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const GridPoint a = ToGrid(triangles[t]), b = ToGrid(triangles[t + 1]), c = ToGrid(triangles[t + 2]);
            // Asserted first, because the test for points inside relies on this winding. A
            // triangle without area, with a product of 0, fails too.
            ASSERT_LT(Cross(a, b, c), 0.0f) << "triangle " << t / 3 << " is wound the other way";
            for (int cell = 0; cell < 16 * 16; ++cell) {
                for (size_t k = 0; k < kOffsets.size(); ++k) {
                    const GridPoint p = {cell / 16 + kOffsets[k].i, cell % 16 + kOffsets[k].j};
                    // A point is inside when it lies on the negative side of all three edges. One
                    // hit per point rules out gaps and overlaps.
                    hits[cell * kOffsets.size() + k] += Cross(a, b, p) < 0 && Cross(b, c, p) < 0 && Cross(c, a, p) < 0;
                }
            }
        }
        for (size_t point = 0; point < hits.size(); ++point)
            EXPECT_EQ(hits[point], 1) << "cell " << point / kOffsets.size();
    }
}

TEST(TerrainPatchIndices, StitchedEdgesSkipTheirOddVerticesAndFullEdgesUseAll)
{
    struct EdgeLine {
        uint32_t edge;
        bool alongI; ///< The edge runs along i, at fixed j.
        int32_t fixed;
    };
    constexpr std::array kEdges = {EdgeLine{kPatchEdgeLowX, false, 0}, EdgeLine{kPatchEdgeHighX, false, 16},
                                   EdgeLine{kPatchEdgeHighZ, true, 16}, EdgeLine{kPatchEdgeLowZ, true, 0}};
    for (uint32_t mask = 0; mask < 16; ++mask) {
        std::array<bool, kPatchVertexCount> used{};
        for (const uint32_t index : GetTriangles(mask))
            used[index] = true;
        for (const EdgeLine& line : kEdges) {
            const bool isFull = (mask & line.edge) != 0;
            for (int32_t position = 0; position < kPatchVerticesPerSide; ++position) {
                const int32_t i = line.alongI ? position : line.fixed, j = line.alongI ? line.fixed : position;
                // The corners are at positions 0 and 16, both even, so two edges that meet never
                // disagree about them.
                EXPECT_EQ(used[i * kPatchVerticesPerSide + j], isFull || position % 2 == 0)
                    << "mask " << mask << ", vertex (" << i << ", " << j << ")";
            }
        }
    }
}

TEST(TerrainPatchIndices, AreBuiltOnceForTheLowFourBitsOfTheMask)
{
    for (uint32_t mask = 0; mask < 16; ++mask) {
        uint32_t count = 0, again = 0, high = 0;
        const uint16_t* strip = GetPatchIndices(mask, count);
        EXPECT_EQ(GetPatchIndices(mask, again), strip);
        EXPECT_EQ(GetPatchIndices(mask | 16, high), strip);
        // Bits above the lowest four are ignored: 3 | 0xFFFF0 finds the strip of 3.
        EXPECT_EQ(GetPatchIndices(mask | 0xFFFF0, high), strip);
        EXPECT_EQ(again, count);
        EXPECT_EQ(high, count);
        EXPECT_GT(count, 0u);
    }
}

} // namespace
} // namespace Vorna

#include "Runtime/Terrain/TerrainPatchIndices.h"

#include "Runtime/Mesh/Stripifier.h"
#include "Runtime/Utilities/Log.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Vorna {
namespace {

constexpr int32_t kLast = kPatchVerticesPerSide - 1;
constexpr size_t kMaxListIndices = 16 * 16 * 6;

struct Vertex {
    int32_t i, j;
};
using Triangle = std::array<Vertex, 3>;

/// Triangles in the order they are listed, as vertex indices.
class TriangleList {
public:
    TriangleList() { m_Indices.reserve(kMaxListIndices); }

    void Add(const Triangle& triangle)
    {
        for (const Vertex& vertex : triangle)
            m_Indices.push_back(static_cast<uint32_t>(vertex.i * kPatchVerticesPerSide + vertex.j));
    }
    std::span<const uint32_t> GetIndices() const { return m_Indices; }

private:
    std::vector<uint32_t> m_Indices;
};

bool IsFull(uint32_t mask, uint32_t edge)
{
    return (mask & edge) != 0;
}

// A stitched edge keeps its even vertices only. Six fans, each around the inner vertex one step in from the edge at an
// odd position m, join the inner vertices m - 1, m, m + 1 with the edge vertices m - 1 and m + 1. They cover the edge
// from 2 to 14; the two cells at either end belong to the corner pieces.
constexpr std::array kFanCentres = {3, 5, 7, 9, 11, 13};

void AddEdgeFans(uint32_t edge, TriangleList& list)
{
    for (const int32_t m : kFanCentres) {
        const int32_t a = m - 1, b = m + 1;
        switch (edge) {
        case kPatchEdgeLowX:
            list.Add({{{1, a}, {0, a}, {1, m}}});
            list.Add({{{0, a}, {0, b}, {1, m}}});
            list.Add({{{0, b}, {1, b}, {1, m}}});
            break;
        case kPatchEdgeHighX:
            list.Add({{{15, a}, {15, m}, {16, a}}});
            list.Add({{{16, a}, {15, m}, {16, b}}});
            list.Add({{{16, b}, {15, m}, {15, b}}});
            break;
        case kPatchEdgeHighZ:
            list.Add({{{a, 16}, {m, 15}, {a, 15}}});
            list.Add({{{m, 15}, {a, 16}, {b, 16}}});
            list.Add({{{b, 16}, {b, 15}, {m, 15}}});
            break;
        case kPatchEdgeLowZ:
            list.Add({{{a, 0}, {a, 1}, {m, 1}}});
            list.Add({{{m, 1}, {b, 0}, {a, 0}}});
            list.Add({{{b, 0}, {m, 1}, {b, 1}}});
            break;
        }
    }
}

struct Corner {
    Vertex origin;
    Vertex inward;   ///< The step from the corner towards the interior, along i and along j.
    uint32_t xEdge;  ///< The low-x or high-x edge through the corner: the local line p = 0.
    uint32_t zEdge;  ///< The high-z or low-z edge through it: q = 0.
    bool isMirrored; ///< Its local frame turns the other way, so every triangle swaps its first two vertices.
};

constexpr std::array kCorners = {
    Corner{{0, kLast}, {+1, -1}, kPatchEdgeLowX, kPatchEdgeHighZ, true},
    Corner{{kLast, kLast}, {-1, -1}, kPatchEdgeHighX, kPatchEdgeHighZ, false},
    Corner{{0, 0}, {+1, +1}, kPatchEdgeLowX, kPatchEdgeLowZ, false},
    Corner{{kLast, 0}, {-1, +1}, kPatchEdgeHighX, kPatchEdgeLowZ, true},
};

// Corner pieces in the corner's own coordinates (p, q).
constexpr std::array<Triangle, 3> kCornerZStitched = {{
    {{{1, 1}, {0, 0}, {0, 1}}},
    {{{2, 0}, {1, 1}, {2, 1}}},
    {{{1, 1}, {2, 0}, {0, 0}}},
}};
constexpr std::array<Triangle, 3> kCornerXStitched = {{
    {{{1, 2}, {1, 1}, {0, 2}}},
    {{{1, 1}, {0, 0}, {0, 2}}},
    {{{0, 0}, {1, 1}, {1, 0}}},
}};
constexpr std::array<Triangle, 4> kCornerBothStitched = {{
    {{{1, 1}, {0, 2}, {1, 2}}},
    {{{2, 0}, {1, 1}, {2, 1}}},
    {{{1, 1}, {0, 0}, {0, 2}}},
    {{{1, 1}, {2, 0}, {0, 0}}},
}};

void AddCornerPiece(const Corner& corner, std::span<const Triangle> piece, TriangleList& list)
{
    for (const Triangle& local : piece) {
        Triangle triangle;
        for (size_t k = 0; k < 3; ++k)
            triangle[k] = {corner.origin.i + local[k].i * corner.inward.i,
                           corner.origin.j + local[k].j * corner.inward.j};
        if (corner.isMirrored)
            std::swap(triangle[0], triangle[1]);
        list.Add(triangle);
    }
}

void AddCornerPieces(uint32_t mask, TriangleList& list)
{
    for (const Corner& corner : kCorners) {
        const bool xFull = IsFull(mask, corner.xEdge), zFull = IsFull(mask, corner.zEdge);
        if (xFull && !zFull)
            AddCornerPiece(corner, kCornerZStitched, list);
        else if (!xFull && zFull)
            AddCornerPiece(corner, kCornerXStitched, list);
        else if (!xFull && !zFull)
            AddCornerPiece(corner, kCornerBothStitched, list);
    }
}

void AddInteriorQuads(uint32_t mask, TriangleList& list)
{
    const int32_t i0 = IsFull(mask, kPatchEdgeLowX) ? 0 : 1, i1 = IsFull(mask, kPatchEdgeHighX) ? kLast : kLast - 1;
    const int32_t j0 = IsFull(mask, kPatchEdgeLowZ) ? 0 : 1, j1 = IsFull(mask, kPatchEdgeHighZ) ? kLast : kLast - 1;
    for (int32_t j = j0; j < j1; ++j) {
        for (int32_t i = i0; i < i1; ++i) {
            list.Add({{{i, j}, {i, j + 1}, {i + 1, j + 1}}});
            list.Add({{{i, j}, {i + 1, j + 1}, {i + 1, j}}});
        }
    }
}

TriangleList BuildPatchTriangles(uint32_t mask)
{
    TriangleList list;
    for (const uint32_t edge : {kPatchEdgeLowX, kPatchEdgeHighX, kPatchEdgeHighZ, kPatchEdgeLowZ}) {
        if (!IsFull(mask, edge))
            AddEdgeFans(edge, list);
    }
    AddCornerPieces(mask, list);
    AddInteriorQuads(mask, list);
    return list;
}

/// One strip that holds the triangles one by one, joined by degenerate ones, each starting at an even position so that
/// its winding stays. For a list that the stripifier refuses, which the patch lists never should be.
std::vector<uint32_t> ChainTriangles(std::span<const uint32_t> triangles)
{
    std::vector<uint32_t> strip;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        if (!strip.empty()) {
            strip.insert(strip.end(), {strip.back(), triangles[t]});
            if (strip.size() % 2 != 0)
                strip.push_back(triangles[t]);
        }
        strip.insert(strip.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
    }
    return strip;
}

std::vector<uint16_t> BuildPatchStrip(uint32_t mask)
{
    const TriangleList list = BuildPatchTriangles(mask);
    std::optional<std::vector<uint32_t>> strip = Stripify(list.GetIndices());
    if (!strip) {
        LogError("The triangles of a terrain patch could not be joined into one strip.");
        strip = ChainTriangles(list.GetIndices());
    }
    // Every index is below the patch's vertex count, so the low 16 bits hold it.
    return std::vector<uint16_t>(strip->begin(), strip->end());
}

} // namespace

const uint16_t* GetPatchIndices(uint32_t mask, uint32_t& count)
{
    static std::array<std::vector<uint16_t>, kPatchEdgesAllFull + 1> strips;
    std::vector<uint16_t>& strip = strips[mask & kPatchEdgesAllFull];
    if (strip.empty())
        strip = BuildPatchStrip(mask & kPatchEdgesAllFull);
    count = static_cast<uint32_t>(strip.size());
    return strip.data();
}

} // namespace Vorna

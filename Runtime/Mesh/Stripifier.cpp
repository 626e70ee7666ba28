#include "Runtime/Mesh/Stripifier.h"

#include "Runtime/Mesh/TriangleStrip.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Vorna {
namespace {

constexpr uint32_t kNoNeighbour = UINT32_MAX;

struct Triangle {
    std::array<uint32_t, 3> vertices;
    /// Each lies across the edge that faces the corner of the same number.
    std::array<uint32_t, 3> neighbours{kNoNeighbour, kNoNeighbour, kNoNeighbour};
    bool isUsed = false;

    size_t FindCornerFacing(uint32_t a, uint32_t b) const
    {
        return std::ranges::find_if(vertices, [&](uint32_t v) { return v != a && v != b; }) - vertices.begin();
    }
    int CountNeighbours() const { return 3 - static_cast<int>(std::ranges::count(neighbours, kNoNeighbour)); }
};

struct Edge {
    std::pair<uint32_t, uint32_t> ends; ///< The smaller vertex first.
    bool isAscending;                   ///< As its triangle runs along it.
    uint32_t triangle;
    uint8_t facingCorner;
};

/// A candidate for the next piece of the strip.
struct Run {
    std::vector<uint32_t> vertices;
    std::vector<uint32_t> triangles;
    bool isWoundBackwards = false;
};

/// Greedy: starts at the triangle with the fewest neighbours, and takes the longest of the three runs through it.
class Stripifier {
public:
    /// False when the triangles cannot be linked.
    bool Init(std::span<const uint32_t> indices);
    std::vector<uint32_t> Compute();

private:
    std::vector<Edge> CollectSortedEdges() const;
    void Link(const Edge& a, const Edge& b);
    void GrowBestStrip(uint32_t start);
    void TryRun(uint32_t start, size_t firstCorner);
    void WalkStrip(uint32_t triangle);
    void SetUsed(const Run& run, bool isUsed);

    std::vector<Triangle> m_Triangles;
    Run m_Trial;
    Run m_Best;
};

void ReverseWinding(std::vector<uint32_t>& strip)
{
    if (strip.size() <= 4) {
        std::swap(strip[1], strip[2]);
        return;
    }
    // Read backwards, only a strip of odd length changes its winding; one of even length must also shift by a place.
    if (strip.size() % 2 == 0)
        strip.push_back(strip.back());
    std::ranges::reverse(strip);
}

/// Bridges with degenerate triangles, so that those of `strip` keep the parity of their positions.
void JoinStrips(std::vector<uint32_t>& joined, std::span<const uint32_t> strip)
{
    if (!joined.empty())
        joined.insert(joined.end(), {joined.back(), strip[0]});
    if (joined.size() % 2 != 0) {
        if (strip[0] == strip[1])
            strip = strip.subspan(1);
        else
            joined.push_back(strip[0]);
    }
    joined.insert(joined.end(), strip.begin(), strip.end());
}

bool Stripifier::Init(std::span<const uint32_t> indices)
{
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (!IsDegenerateTriangle(indices[i], indices[i + 1], indices[i + 2]))
            m_Triangles.push_back({{indices[i], indices[i + 1], indices[i + 2]}});
    }

    const std::vector<Edge> edges = CollectSortedEdges();
    for (size_t i = 1; i < edges.size(); ++i) {
        if (i >= 2 && edges[i].ends == edges[i - 2].ends)
            return false;
        // Triangles that run along their edge in the same direction face opposite ways: a strip would flip one.
        if (edges[i].ends == edges[i - 1].ends && edges[i].isAscending != edges[i - 1].isAscending)
            Link(edges[i], edges[i - 1]);
    }
    return !m_Triangles.empty();
}

std::vector<Edge> Stripifier::CollectSortedEdges() const
{
    std::vector<Edge> edges;
    edges.reserve(3 * m_Triangles.size());
    for (uint32_t triangle = 0; triangle < m_Triangles.size(); ++triangle) {
        for (uint8_t corner = 0; corner < 3; ++corner) {
            const uint32_t from = m_Triangles[triangle].vertices[(corner + 1) % 3];
            const uint32_t to = m_Triangles[triangle].vertices[(corner + 2) % 3];
            edges.push_back({std::minmax(from, to), from < to, triangle, corner});
        }
    }
    std::ranges::sort(edges, {}, &Edge::ends);
    return edges;
}

void Stripifier::Link(const Edge& a, const Edge& b)
{
    m_Triangles[a.triangle].neighbours[a.facingCorner] = b.triangle;
    m_Triangles[b.triangle].neighbours[b.facingCorner] = a.triangle;
}

std::vector<uint32_t> Stripifier::Compute()
{
    std::vector<uint32_t> joined;
    for (int neighbourCount = 0; neighbourCount <= 3; ++neighbourCount) {
        for (uint32_t start = 0; start < m_Triangles.size(); ++start) {
            if (!m_Triangles[start].isUsed && m_Triangles[start].CountNeighbours() == neighbourCount) {
                GrowBestStrip(start);
                JoinStrips(joined, m_Best.vertices);
            }
        }
    }
    joined.shrink_to_fit();
    return joined;
}

void Stripifier::GrowBestStrip(uint32_t start)
{
    m_Best.vertices.clear();
    for (const size_t firstCorner : {0, 2, 1}) {
        TryRun(start, firstCorner);
        SetUsed(m_Trial, false);
        if (m_Trial.vertices.size() > m_Best.vertices.size())
            std::swap(m_Trial, m_Best);
    }
    SetUsed(m_Best, true);
    if (m_Best.isWoundBackwards)
        ReverseWinding(m_Best.vertices);
}

/// Walks away from the start, then turns round and walks through it to the other side.
void Stripifier::TryRun(uint32_t start, size_t firstCorner)
{
    const std::array<uint32_t, 3>& corners = m_Triangles[start].vertices;
    m_Trial.vertices = {corners[firstCorner], corners[(firstCorner + 1) % 3]};
    m_Trial.triangles.clear();
    WalkStrip(start);

    m_Trial.isWoundBackwards = m_Trial.vertices.size() % 2 != 0;
    std::ranges::reverse(m_Trial.vertices);
    m_Trial.vertices.pop_back();
    WalkStrip(start);
}

/// Enters the triangle over the edge that the trial's last two vertices make, and goes on for as long as it can.
void Stripifier::WalkStrip(uint32_t triangle)
{
    std::vector<uint32_t>& vertices = m_Trial.vertices;
    do {
        Triangle& current = m_Triangles[triangle];
        const uint32_t second = vertices.back();
        const uint32_t third = current.vertices[current.FindCornerFacing(vertices[vertices.size() - 2], second)];
        vertices.push_back(third);
        m_Trial.triangles.push_back(triangle);
        current.isUsed = true;
        triangle = current.neighbours[current.FindCornerFacing(second, third)];
    } while (triangle != kNoNeighbour && !m_Triangles[triangle].isUsed);
}

void Stripifier::SetUsed(const Run& run, bool isUsed)
{
    for (const uint32_t triangle : run.triangles)
        m_Triangles[triangle].isUsed = isUsed;
}

} // namespace

std::optional<std::vector<uint32_t>> Stripify(std::span<const uint32_t> triangles)
{
    Stripifier stripifier;
    if (!stripifier.Init(triangles))
        return std::nullopt;
    return stripifier.Compute();
}

} // namespace Vorna

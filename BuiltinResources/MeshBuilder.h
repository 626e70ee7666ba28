#pragma once

#include "Runtime/Mesh/MeshGeometry.h"

#include <functional>

namespace Vorna {

class Mesh;

/// Gathers grids of vertices into one mesh.
class MeshBuilder {
public:
    struct Vertex {
        Vector3f position;
        Vector3f normal;
        Vector3f tangent;
        Vector2f uv;
    };

    /// `getVertex(column, row)` runs to the right and upwards, as seen from outside.
    void AddGrid(uint32_t columns, uint32_t rows, const std::function<Vertex(uint32_t, uint32_t)>& getVertex);

    std::span<const Vector3f> GetPositions() const { return m_Geometry.vertices; }
    void Fill(Mesh& mesh) const;

private:
    uint32_t AddVertex(const Vertex& vertex);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    MeshGeometry m_Geometry;
    std::vector<uint32_t> m_Triangles;
};

} // namespace Vorna

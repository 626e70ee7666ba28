#include "BuiltinResources/MeshBuilder.h"

#include "Runtime/Mesh/Mesh.h"

namespace Vorna {

void MeshBuilder::AddGrid(uint32_t columns, uint32_t rows, const std::function<Vertex(uint32_t, uint32_t)>& getVertex)
{
    for (uint32_t row = 0; row <= rows; ++row) {
        for (uint32_t column = 0; column <= columns; ++column) {
            const uint32_t corner = AddVertex(getVertex(column, row));
            if (row == 0 || column == 0)
                continue;
            const uint32_t below = corner - (columns + 1);
            AddTriangle(corner, below, below - 1);
            AddTriangle(corner, below - 1, corner - 1);
        }
    }
}

void MeshBuilder::Fill(Mesh& mesh) const
{
    mesh.SetVertices(m_Geometry.vertices);
    mesh.SetNormals(m_Geometry.normals);
    mesh.SetTangents(m_Geometry.tangents);
    mesh.SetUV(m_Geometry.uv);
    mesh.SetTriangles(m_Triangles);
}

uint32_t MeshBuilder::AddVertex(const Vertex& vertex)
{
    // The space is left-handed, so normal x tangent points down a texture that is not mirrored.
    constexpr float kBitangentSign = -1;
    m_Geometry.vertices.push_back(vertex.position);
    m_Geometry.normals.push_back(vertex.normal);
    m_Geometry.tangents.emplace_back(vertex.tangent, kBitangentSign);
    m_Geometry.uv.push_back(vertex.uv);
    return m_Geometry.vertices.size() - 1;
}

/// Leaves out those without area, at poles and in the middle of lids.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    const std::vector<Vector3f>& points = m_Geometry.vertices;
    if (Magnitude(Cross(points[b] - points[a], points[c] - points[a])) > kEpsilon)
        m_Triangles.insert(m_Triangles.end(), {a, b, c});
}

} // namespace Vorna

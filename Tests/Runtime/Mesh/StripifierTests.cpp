/*
 * Checks that turning triangle lists into strips loses, adds and flips no face, and that the
 * strips stay short. Lists are built mostly as grids, stripified, expanded back into triangles and
 * compared as sorted faces, because a strip may visit the triangles in another order. The last
 * test goes through a mesh and checks which of its sub-meshes become strips.
 */
#include "Runtime/Mesh/Stripifier.h"
#include "Runtime/Mesh/TriangleStrip.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

#include <random>

namespace Vorna {
namespace {

using Triangle = std::array<uint32_t, 3>;

/// Forgets the order of the triangles and where each begins, but not their winding.
std::vector<Triangle> GetFaces(const Indices& list)
{
    std::vector<Triangle> faces;
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
        Triangle face = {list[i], list[i + 1], list[i + 2]};
        // Rotation, unlike sorting, keeps the winding: {5, 2, 9} becomes {2, 9, 5} and not {2, 5,
        // 9}.
        std::ranges::rotate(face, std::ranges::min_element(face));
        if (!IsDegenerateTriangle(face[0], face[1], face[2]))
            faces.push_back(face);
    }
    std::ranges::sort(faces);
    return faces;
}

Indices MakeGrid(uint32_t columns, uint32_t rows)
{
    Indices list;
    for (uint32_t cell = 0; cell < columns * rows; ++cell) {
        // A row has columns + 1 vertices, so each finished row shifts the index by one: with 3
        // columns, cell 3 starts at vertex 4 and its upper edge at 8.
        const uint32_t low = cell + cell / columns, high = low + columns + 1;
        list.insert(list.end(), {low, low + 1, high, high, low + 1, high + 1});
    }
    return list;
}

void ExpectSameFacesAsStrip(const Indices& list)
{
    Indices expanded;
    AppendStripAsTriangles<uint32_t>(Stripify(list).value(), expanded);
    EXPECT_EQ(GetFaces(expanded), GetFaces(list));
}

TEST(Stripifier, KeepsEveryFaceOfGridsWithHolesFlipsAndDegenerates)
{
    std::minstd_rand random;
    for (int round = 0; round < 100; ++round) {
        Indices list = MakeGrid(1 + round % 7, 1 + round % 5);
        for (size_t i = 3; i < list.size(); i += 3) {
            std::rotate(&list[i], &list[i] + random() % 3, &list[i] + 3);
            // Swapping two corners flips the triangle; repeating a corner makes it degenerate,
            // which leaves a hole. The loop starts at 3, so the first face stays whole.
            if (const auto mishap = random() % 12; mishap == 0)
                std::swap(list[i], list[i + 1]);
            else if (mishap == 1)
                list[i] = list[i + 1];
        }
        ExpectSameFacesAsStrip(list);
    }
    ExpectSameFacesAsStrip({0, 1, 2, 0, 2, 1});
}

TEST(Stripifier, NeedsNoBridgesWhereTrianglesFormOneRun)
{
    EXPECT_EQ(Stripify(Indices{0, 1, 2, 9, 9}), (Indices{2, 0, 1}));
    EXPECT_EQ(Stripify(MakeGrid(1, 1))->size(), 4u);
    EXPECT_LE(Stripify(MakeGrid(50, 1))->size(), 103u);
}

TEST(Stripifier, JoinsManySeparateQuads)
{
    Indices list;
    for (uint32_t v = 0; v < 4 * 20'000; v += 4)
        list.insert(list.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    // Each quad takes 4 indices and each of the 19,999 joints adds 2: 80,000 + 39,998 = 119,998.
    EXPECT_EQ(Stripify(list)->size(), 6 * 20'000u - 2);
}

using MeshOptimize = MeshFixture;

TEST_F(MeshOptimize, StripifiesTheSubMeshesThatAllowIt)
{
    // Three triangles share the edge from 0 to 1, and this sub-mesh must come back index for
    // index.
    const Indices grid = MakeGrid(3, 3), threeOnAnEdge = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    Mesh& mesh = MakeObject<Mesh>();
    mesh.SetVertices(Points(16));
    mesh.SetSubMeshCount(3);
    mesh.SetTriangles(grid, 0);
    mesh.SetTriangles(threeOnAnEdge, 1);

    mesh.Optimize();
    EXPECT_LT(mesh.GetTriangleStrip(0).size(), grid.size());
    EXPECT_EQ(mesh.GetSubMeshes()[0].triangleCount, 18u);
    EXPECT_EQ(GetFaces(mesh.GetTrianglesForSubMesh(0)), GetFaces(grid));
    EXPECT_EQ(mesh.GetTrianglesForSubMesh(1), threeOnAnEdge);
    EXPECT_FALSE(mesh.GetSubMeshes()[2].isTriStrip);
    EXPECT_THAT(mesh.GetCollisionTriangles(), ElementsAreArray(mesh.GetTriangles()));
}

} // namespace
} // namespace Vorna

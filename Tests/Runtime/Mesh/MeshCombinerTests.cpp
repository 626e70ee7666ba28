/*
 * Checks how CombineMeshes joins several items into one mesh: the index layout of lists and
 * strips, the transformed vertex channels, the renumbered bones and the input it refuses. Each
 * test keeps one output mesh, and every successful combine replaces what the one before left in
 * it.
 */
#include "Runtime/Mesh/MeshCombiner.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace Vorna {
namespace {

using Items = std::vector<MeshCombineItem>;

struct MeshCombiner : MeshFixture {
    Mesh& output = MakeObject<Mesh>();
};

TEST_F(MeshCombiner, AMixOfListsAndStripsBecomesLists)
{
    // The empty item in the middle adds nothing, so the second quad's vertices start at 4. The
    // strip 0, 1, 2, 3 becomes the triangles 0, 1, 2 and 2, 1, 3, with the second one swapped to
    // keep its winding.
    const Items items = {{&MakeQuad(Topology::Strip)}, {}, {&MakeQuad()}};
    for (const bool merge : {true, false}) {
        CombineMeshes(items, output, {.mergeIntoOne = merge});
        EXPECT_THAT(output.GetTriangles(), ElementsAre(0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7));
        // The first number of a sub-mesh is an offset in bytes: six 16-bit indices put the second
        // one at 12.
        EXPECT_EQ(output.GetGeometry().subMeshes,
                  (merge ? std::vector<SubMesh>{{0, 12, 0, 4}} : std::vector<SubMesh>{{0, 6, 0, 2}, {12, 6, 0, 2}}));
    }
}

TEST_F(MeshCombiner, StripsAreBridgedAndKeepTheirWinding)
{
    Mesh& odd = MakeQuad();
    odd.SetTriangles(Indices{0, 1, 2}, 0, Topology::Strip);
    Mesh& even = MakeQuad(Topology::Strip);
    const Items items = {{&odd}, {&even}, {&odd}};

    CombineMeshes(items, output);
    // Repeated indices join the strips through triangles without area. A strip must start at an
    // even position to keep its winding, so the odd first strip is followed by an additional 4,
    // while the next bridge needs just 7 and 8.
    EXPECT_THAT(output.GetTriangleStrip(0), ElementsAre(0, 1, 2, 2, 4, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10));
    // Only the triangles with area count: 1 + 2 + 1.
    EXPECT_EQ(output.GetSubMeshes()[0].triangleCount, 4u);

    CombineMeshes(items, output, {.mergeIntoOne = false});
    EXPECT_EQ(output.GetGeometry().FindFault(), std::nullopt);
    output.SetTriangles(Indices{0, 1, 2, 3, 2, 1}); // The gaps that the bridges leave must survive an edit.
    EXPECT_THAT(output.GetTriangles(), ElementsAre(0, 1, 2, 3, 2, 1, 4, 5, 6, 6, 5, 7, 8, 9, 10));
}

TEST_F(MeshCombiner, TransformsChannelsAndFillsInMissingOnes)
{
    Mesh& rich = MakeQuad();
    rich.SetNormals(Points(4, Vector3f::kXAxis));
    rich.SetTangents(std::vector<Vector4f>(4, {0, 1, 0, -1}));
    rich.SetColors(std::vector<ColorRGBA32>(4));
    // Scaled by 2, turned a quarter and moved by 5, the unit quad covers x from -2 to 0 and y from
    // 0 to 2 at z = 5.
    const auto matrix = Matrix4x4f().SetTRS({0, 0, 5}, AxisAngleToQuaternion(Vector3f::kZAxis, kHalfPi), {2, 2, 2});
    const Items items = {{&MakeQuad(), 0, matrix}, {&rich, 0, matrix}};

    CombineMeshes(items, output);
    EXPECT_THAT(output.GetBounds(), IsNear(AABB{{-1, 1, 5}, {1, 1, 0}}));
    EXPECT_THAT(output.GetNormals()[4], IsNear(Vector3f::kYAxis));
    // The direction turns with the matrix, but the sign in w is kept.
    EXPECT_THAT(output.GetTangents()[4], IsNear(Vector4f(-1, 0, 0, -1)));
    // Vertex 3 belongs to the quad without these channels. As the other item has them, it gets
    // fixed values; a channel that no item has, such as the UVs, stays empty.
    EXPECT_EQ(output.GetNormals()[3], Vector3f::kYAxis);
    EXPECT_EQ(output.GetTangents()[3], Vector4f(1, 0, 0, 1));
    EXPECT_EQ(output.GetColors()[3], ColorRGBA32(255, 255, 255, 255));
    EXPECT_THAT(output.GetUV(), IsEmpty());

    CombineMeshes(items, output, {.applyMatrices = false});
    // Without the matrices both quads lie on top of each other, so the bounds are those of one.
    EXPECT_EQ(output.GetBounds(), rich.GetBounds());
}

TEST_F(MeshCombiner, BoneIndicesFollowTheirBindPoses)
{
    const auto makeSkinned = [](size_t boneCount, size_t weightCount) {
        Mesh& mesh = MakeQuad();
        // The scale equals the bone count, so a bind pose tells which mesh it came from.
        mesh.SetBindposes(std::vector(boneCount, Matrix4x4f().SetScale(Vector3f::kOne * boneCount)));
        mesh.SetBoneWeights(std::vector<BoneInfluence>(weightCount, {{1}, {1}}));
        return &mesh;
    };
    // The middle mesh has bind poses but no weights, so its seven poses are left out and 3 + 2
    // remain. Its vertices, 4 to 7, get default influences, and the third mesh's bone indices move
    // up by 3.
    CombineMeshes(Items{{makeSkinned(3, 4)}, {makeSkinned(7, 0)}, {makeSkinned(2, 4)}}, output);
    EXPECT_EQ(output.GetBindposes().size(), 5u);
    EXPECT_EQ(output.GetBindposes()[4](0, 0), 2);
    EXPECT_EQ(output.GetBoneWeights()[4], BoneInfluence());
    EXPECT_EQ(output.GetBoneWeights()[8], (BoneInfluence{{1}, {4, 3, 3, 3}}));
}

TEST_F(MeshCombiner, AnErrorLeavesTheOutputAlone)
{
    Mesh& quad = MakeQuad();
    Mesh& large = MakeQuad();
    // 65532 + 4 vertices make 65536, one more than a mesh can hold.
    large.SetVertices(Points(65532));
    // The output starts with known content, so a partly written result would show. In several
    // cases the first item is valid and the fault comes later.
    CombineMeshes(Items{{&quad}}, output);

    const std::pair<const char*, Items> cases[] = {
        {"can't be the same", {{&quad}, {&output}}},
        {"out of range: -1!", {{&quad, -1}}},
        {"out of range!", {{&quad}, {&quad, 1}}},
        {"too large", {{&large}, {&quad}}},
    };
    for (const auto& [text, items] : cases) {
        CombineMeshes(items, output);
        EXPECT_THAT(log.Take(), ElementsAre(HasSubstr(text)));
        EXPECT_EQ(output.GetGeometry(), quad.GetGeometry());
    }
}

} // namespace
} // namespace Vorna

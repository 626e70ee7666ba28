/*
 * Checks the camera-facing quads that stand in for distant trees, and the functions that fade,
 * bend and orient trees. BuildBillboardMesh writes four vertices per tree in list order, and
 * SortCellBillboards then sets the triangle order for one view sector, numbered as GetViewSector
 * returns it. The sort must get the same tree list the mesh was built from, because its indices
 * refer to trees by their place in that list.
 */
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace Vorna {
namespace {

// Each box is a centre and half extents, so the trees rise from y 0 to 10 and from y 0 to 4, with
// their middles 5 and 2 above the foot.
const std::array<AABB, 2> kPrototypeBounds{AABB{{0, 5, 0}, {1, 5, 1}}, AABB{{0, 2, 0}, {1, 2, 1}}};
// The terrain starts at x = 10 and spans 100 x 50 x 100, so the normalised position {0.5, 0.2, 1}
// is (60, 10, 100) in the world.
const TreePlacement kPlacement({10, 0, 0}, {100, 50, 100}, kPrototypeBounds);
const std::array<TreeBillboardShape, 2> kShapes{TreeBillboardShape{4, 10, 0.1f, 0.4f},
                                                TreeBillboardShape{2, 4, 0.5f, 0.9f}};

// Scales and colours keep their defaults, which the expected values below take as 1 and white.
TreeInstance Tree(Vector3f position, int32_t index)
{
    TreeInstance tree;
    tree.position = position;
    tree.index = index;
    return tree;
}

class TreeBillboardsTest : public EngineFixture {
protected:
    ~TreeBillboardsTest() override { DestroyAllObjects(); }

    Mesh& mesh = *CreateObject<Mesh>();
    BillboardMeshBuffers buffers;
};

TEST_F(TreeBillboardsTest, EachTreeIsAQuadAtItsMiddleWithItsStripCornersAndTint)
{
    std::vector<TreeInstance> trees{Tree({0, 0, 0}, 0), Tree({0.5f, 0.2f, 1}, 1)};
    trees[1].widthScale = 2;
    trees[1].color = {255, 0, 102, 255};
    trees[1].lightmapColor = {51, 255, 255, 0};
    BuildBillboardMesh(mesh, trees, kPlacement, kShapes, true, true, buffers);

    ASSERT_EQ(mesh.GetVertexCount(), 8);
    for (int32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(mesh.GetVertices()[v], Vector3f(10, 5, 0));
        // The foot at y = 10 plus half the height of 4 gives 12. All four vertices share this
        // point; the second UV set holds the offsets that spread them.
        EXPECT_EQ(mesh.GetVertices()[4 + v], Vector3f(60, 12, 100));
    }
    const std::array<Vector2f, 8> uv{
        {{0.1f, 0}, {0.4f, 0}, {0.1f, 1}, {0.4f, 1}, {0.5f, 0}, {0.9f, 0}, {0.5f, 1}, {0.9f, 1}}};
    // Half of 4 x 10 gives 2 and 5. The second tree is 2 wide, doubled by widthScale, and 4 high,
    // so both its offsets are 2.
    const std::array<Vector2f, 8> corners{{{-2, -5}, {2, -5}, {-2, 5}, {2, 5}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}}};
    for (size_t v = 0; v < 8; ++v) {
        EXPECT_EQ(mesh.GetUV()[v], uv[v]);
        EXPECT_EQ(mesh.GetUV1()[v], corners[v]);
    }
    const ColorRGBA32 tint = mesh.GetColors()[4];
    // The two colours multiply per channel, scaled by 255: 255 * 51 / 255 = 51 for red and 255 * 0
    // / 255 = 0 for alpha.
    EXPECT_EQ(tint, ColorRGBA32(51, 0, 102, 0));
    EXPECT_EQ(mesh.GetColors()[0], ColorRGBA32(255, 255, 255, 255));
    // Half a width counts along z as well as x, so the tree at z = 0 reaches -2 and the one at z =
    // 100 reaches 102.
    EXPECT_EQ(mesh.GetBounds().GetMin(), Vector3f(8, 0, -2));
    EXPECT_EQ(mesh.GetBounds().GetMax(), Vector3f(62, 14, 102));
    EXPECT_EQ(mesh.GetTriangles(), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));

    // Without the lightmap's tint, and without triangles: a leaf's mesh before its first sort.
    BuildBillboardMesh(mesh, trees, kPlacement, kShapes, false, false, buffers);
    EXPECT_EQ(mesh.GetColors()[4], ColorRGBA32(255, 0, 102, 255));
    EXPECT_TRUE(mesh.GetTriangles().empty());
}

TEST(TreeBillboards, ViewSectorsRunAlongXThenAgainstZ)
{
    const AABB box{{0, 0, 0}, {10, 10, 10}};
    struct Case {
        Vector3f camera;
        int32_t sector;
    };
    // The sector is column + 3 * row. An edge at the box's minimum counts as outside (x = -10
    // gives 3), one at its maximum as inside (10, 10 gives 4), and height is ignored.
    for (const Case& c : {Case{{-20, 0, 20}, 0}, Case{{0, 0, 20}, 1}, Case{{20, 0, 20}, 2}, Case{{-10, 0, 0}, 3},
                          Case{{0, 99, 0}, 4}, Case{{10.5f, 0, 0}, 5}, Case{{-20, 0, -10}, 6}, Case{{10, 0, -20}, 7},
                          Case{{20, 0, -20}, 8}, Case{{10, 0, 10}, 4}})
        EXPECT_EQ(GetViewSector(c.camera, box), c.sector) << c.camera.x << ", " << c.camera.z;
}

TEST_F(TreeBillboardsTest, LeafTrianglesRunFromTheFarthestTreeAndKeepTheirOrderFromAbove)
{
    const std::vector<TreeInstance> trees{Tree({0.5f, 0, 0.5f}, 0), Tree({0.1f, 0, 0.5f}, 0), Tree({0.9f, 0, 0.5f}, 0)};
    BuildBillboardMesh(mesh, trees, kPlacement, kShapes, false, false, buffers);
    std::vector<uint32_t> order;
    const auto firstVertexOfEachQuad = [&] {
        std::vector<uint32_t> quads;
        const std::vector<uint32_t> triangles = mesh.GetTriangles();
        for (size_t i = 0; i < triangles.size(); i += 6)
            quads.push_back(triangles[i] / 4);
        return quads;
    };

    SortCellBillboards(mesh, trees, 5, order, buffers.indices); // the camera towards +x
    EXPECT_EQ(firstVertexOfEachQuad(), (std::vector<uint32_t>{1, 0, 2}));
    SortCellBillboards(mesh, trees, 3, order, buffers.indices); // towards -x
    EXPECT_EQ(firstVertexOfEachQuad(), (std::vector<uint32_t>{2, 0, 1}));
    SortCellBillboards(mesh, trees, 4, order, buffers.indices);
    EXPECT_EQ(firstVertexOfEachQuad(), (std::vector<uint32_t>{0, 1, 2}));

    // Seen from beyond the leaf's far z (sector 1), the tree of smaller z is the farther one, whatever its x.
    const std::vector<TreeInstance> apart{Tree({0.9f, 0, 0.5f}, 0), Tree({0.1f, 0, 0.4f}, 0)};
    BuildBillboardMesh(mesh, apart, kPlacement, kShapes, false, false, buffers);
    SortCellBillboards(mesh, apart, 1, order, buffers.indices);
    EXPECT_EQ(firstVertexOfEachQuad(), (std::vector<uint32_t>{1, 0}));
    // From the side of small z the order turns round: the tree at z = 0.5 is now the farther one
    // and comes first.
    SortCellBillboards(mesh, apart, 7, order, buffers.indices);
    EXPECT_EQ(firstVertexOfEachQuad(), (std::vector<uint32_t>{0, 1}));
}

TEST(TreeBillboards, MeshTreesFadeSmoothlyOverTheCrossFade)
{
    struct Case {
        float crossFade, distance, fade;
    };
    // The fade runs from 40 to 40 + crossFade along a smoothstep. At 42.5, t = 0.25 and 1 - (3 *
    // 0.0625 - 2 * 0.015625) = 0.84375. A zero length must not divide by zero.
    for (const Case& c : {Case{0, 45, 1}, Case{10, 30, 1}, Case{10, 40, 1}, Case{10, 45, 0.5f}, Case{10, 50, 0},
                          Case{10, 60, 0}, Case{10, 42.5f, 0.84375f}})
        EXPECT_FLOAT_EQ(ComputeTreeFade(40, c.crossFade, c.distance * c.distance), c.fade) << c.distance;
}

TEST(TreeBillboards, AFadingTreeIsSqueezedAlongTheViewAxisAboutItsMiddle)
{
    const Vector3f foot{10, 0, 20};
    EXPECT_EQ(ComputeFadedTreeMatrix(foot, 5, Quaternionf::kIdentity, 1).GetPosition(), foot);

    const Matrix4x4f faded = ComputeFadedTreeMatrix(foot, 5, Quaternionf::kIdentity, 0);
    EXPECT_EQ(faded.MultiplyPoint3({0, 5, 0}), Vector3f(10, 5, 20));
    // At fade 0 depth shrinks to a fiftieth: 10 units in front become 0.2, while the sideways 3
    // stays whole.
    const Vector3f front = faded.MultiplyPoint3({3, 5, 10});
    EXPECT_FLOAT_EQ(front.x, 13);
    EXPECT_FLOAT_EQ(front.z, 20.2f);

    // Seen along x, the squeeze is along x.
    const Quaternionf alongX = EulerToQuaternion({0, kPi / 2, 0});
    const Vector3f side = ComputeFadedTreeMatrix(foot, 5, alongX, 0).MultiplyPoint3({10, 5, 3});
    EXPECT_NEAR(side.x, 10.2f, 1e-4f);
    EXPECT_NEAR(side.z, 23, 1e-4f);
}

TEST(TreeBillboards, TheWindTurnsTreesAboutXAndZOverTimeByTheirBend)
{
    const Vector3f position{123, 4, 567};
    const Matrix4x4f still = ComputeBendMatrix(position, 0, 10);
    EXPECT_EQ(still.MultiplyVector3({0, 1, 0}), Vector3f(0, 1, 0));

    const Vector3f up1 = ComputeBendMatrix(position, 1, 10).MultiplyVector3({0, 1, 0});
    const Vector3f up2 = ComputeBendMatrix(position, 1, 12).MultiplyVector3({0, 1, 0});
    EXPECT_NE(up1, up2);
    EXPECT_NEAR(Magnitude(up1), 1, 1e-5f);
    // The matrix only turns about the pivot; placing the tree is left to the caller.
    EXPECT_EQ(ComputeBendMatrix(position, 1, 10).GetPosition(), Vector3f(0, 0, 0));
    // The largest sway: 5 + 23 degrees about x and 4.3 + 22 about z.
    EXPECT_GT(up1.y, std::cos(40 * kPi / 180));
}

TEST(TreeBillboards, RemovingRollKeepsPitchAndYaw)
{
    const Quaternionf rolled = EulerToQuaternion({0.3f, 1.2f, 0.7f});
    const Vector3f euler = QuaternionToEuler(RemoveRoll(rolled));
    EXPECT_NEAR(euler.x, 0.3f, 1e-5f);
    EXPECT_NEAR(euler.y, 1.2f, 1e-5f);
    EXPECT_NEAR(euler.z, 0, 1e-5f);
}

} // namespace
} // namespace Vorna

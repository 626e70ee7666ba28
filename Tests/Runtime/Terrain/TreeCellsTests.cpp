/*
 * Checks the tree of cells that groups terrain trees, and the culling that walks it.
 * BuildTreeCells splits the instances into leaves, InjectTree adds single trees to an existing
 * leaf, and CullTrees sorts what the camera sees into mesh trees, single billboards and whole
 * billboard leaves. LimitMeshTrees works on those lists afterwards, while CullShadowCasters walks
 * the cells separately for trees outside the view. Culling takes its limits squared, as
 * MakeTreeDistances prepares them, so the expected values here switch between plain and squared
 * distances.
 */
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TreeCells.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace Vorna {
namespace {

// A terrain 1000 units wide at the origin, with one prototype: a 2 x 10 x 2 box standing on its pivot.
const std::array<AABB, 1> kPrototypeBounds{AABB{{0, 5, 0}, {1, 5, 1}}};
// A normalised x or z of 0.1 is 100 units, and with the terrain's foot at the origin a world
// position is simply the normalised one times the size.
const TreePlacement kPlacement({0, 0, 0}, {1000, 100, 1000}, kPrototypeBounds);

TreeInstance Tree(float x, float z, int32_t index = 0)
{
    TreeInstance tree;
    tree.position = {x, 0, z};
    tree.index = index;
    return tree;
}

// `count` trees on a line from `from` to `to`, in normalised terrain units.
std::vector<TreeInstance> Row(size_t count, Vector2f from, Vector2f to)
{
    std::vector<TreeInstance> trees;
    for (size_t i = 0; i < count; ++i) {
        // A single tree would give 0 / 0, so it sits at `from`. Otherwise both ends are included:
        // 11 trees from 0 to 0.1 stand 0.01 apart, which is 10 units.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        trees.push_back(Tree(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    return trees;
}

size_t CountLeaves(const TreeCell& cell)
{
    // An inner cell is taken to have both children, so neither pointer is checked.
    return cell.IsLeaf() ? 1 : CountLeaves(*cell.left) + CountLeaves(*cell.right);
}

// Planes that hold everything, or everything but one half-space.
FrustumPlanes OpenFrustum()
{
    FrustumPlanes planes;
    // A point is inside when its distance to each plane is not negative. With this offset that
    // holds for every height used here, and a test narrows the view by replacing one plane.
    planes.fill(Plane{{0, 1, 0}, 1e9f});
    return planes;
}

TEST(TreeCells, SplitOnceAlongTheLongerHorizontalExtentBeyondALeafFull)
{
    // 500 trees still fit one leaf, and the 501 below are the smallest number that must split.
    EXPECT_TRUE(BuildTreeCells(Row(500, {0, 0}, {1, 0.1f}), kPlacement)->IsLeaf());

    struct Case {
        Vector2f to;
        Vector3f normal;
    };
    for (const Case& c : {Case{{1, 0.1f}, Vector3f::kXAxis}, Case{{0.1f, 1}, Vector3f::kZAxis}}) {
        const auto root = BuildTreeCells(Row(501, {0, 0}, c.to), kPlacement);
        // This must stop the test, since the lines after it read the children and the split plane,
        // which only an inner cell has.
        ASSERT_FALSE(root->IsLeaf());
        EXPECT_EQ(root->splitPlane.normal, c.normal);
        EXPECT_TRUE(root->instances.empty());
        EXPECT_TRUE(root->left->IsLeaf() && root->right->IsLeaf());
        EXPECT_EQ(root->left->instances.size() + root->right->instances.size(), 501u);
        // The positive side of the plane goes left.
        for (const TreeInstance& tree : root->left->instances)
            EXPECT_GT(root->splitPlane.GetDistanceToPoint(kPlacement.GetWorldPosition(tree)), 0);
        for (const TreeInstance& tree : root->right->instances)
            EXPECT_LE(root->splitPlane.GetDistanceToPoint(kPlacement.GetWorldPosition(tree)), 0);
    }
}

TEST(TreeCells, BoundsHoldEveryScaledTreeAndTheFirstFoot)
{
    std::vector<TreeInstance> trees{Tree(0.1f, 0.1f), Tree(0.2f, 0.3f)};
    trees[1].widthScale = 2;
    trees[1].heightScale = 3;
    const auto root = BuildTreeCells(trees, kPlacement);
    // The first tree stands at (100, 0, 100) with a half width of 1, hence 99. The second stands
    // at (200, 0, 300) with half width 2 and height 30, hence 202, 30 and 302.
    EXPECT_EQ(root->bounds.GetMin(), Vector3f(99, 0, 99));
    EXPECT_EQ(root->bounds.GetMax(), Vector3f(202, 30, 302));
}

TEST(TreeCells, ManyTreesAtOneSpotStayOneLeafAndUnknownPrototypesAreLeftOut)
{
    // More trees than a leaf normally takes, but no plane can part equal positions; splitting on
    // regardless would never end.
    std::vector<TreeInstance> trees(600, Tree(0.5f, 0.5f));
    // There is one prototype, so index 0 is the only valid one. Both 1 and -1 must be dropped
    // before their bounds are looked up.
    trees.push_back(Tree(0.2f, 0.2f, 1));
    trees.push_back(Tree(0.3f, 0.3f, -1));
    const auto root = BuildTreeCells(trees, kPlacement);
    ASSERT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->instances.size(), 600u);

    const auto empty = BuildTreeCells({}, kPlacement);
    EXPECT_TRUE(empty->IsLeaf() && empty->instances.empty());
}

TEST(TreeCells, InjectionGrowsTheCellsUntilALeafHoldsAThousand)
{
    auto root = BuildTreeCells(Row(1000, {0, 0}, {1, 0.01f}), kPlacement);
    ASSERT_EQ(CountLeaves(*root), 2u);
    TreeCell& leaf = root->left->instances.empty() ? *root->right : *root->left;
    // A copy of a tree already in the leaf has the same position, so each injection is led back to
    // this same leaf.
    const TreeInstance inside = leaf.instances.front();
    // Pretends the leaf's billboards were already sorted for a sector. A new tree makes that order
    // stale, so the injection has to reset it to -1.
    leaf.cachedSector = 3;

    // Up to a thousand trees a leaf takes more, far outside its old bounds.
    TreeInstance high = inside;
    high.heightScale = 10;
    while (leaf.instances.size() < kTreeLeafInjectLimit)
        ASSERT_TRUE(InjectTree(*root, high, kPlacement));
    EXPECT_EQ(leaf.cachedSector, -1);
    // Ten times the prototype's height of 10. The root has to grow as well, or culling would
    // reject the cell by its old, lower box.
    EXPECT_EQ(leaf.bounds.GetMax().y, 100);
    EXPECT_EQ(root->bounds.GetMax().y, 100);

    // The next one is refused and changes nothing.
    const AABB before = root->bounds;
    EXPECT_FALSE(InjectTree(*root, inside, kPlacement));
    EXPECT_EQ(leaf.instances.size(), kTreeLeafInjectLimit);
    EXPECT_EQ(root->bounds, before);

    // An empty root takes its first tree's bounds.
    auto empty = BuildTreeCells({}, kPlacement);
    ASSERT_TRUE(InjectTree(*empty, Tree(0.5f, 0.5f), kPlacement));
    // Merging with the empty root's own box could stretch the bounds to a place where no tree
    // stands.
    EXPECT_EQ(empty->bounds, (AABB{{500, 5, 500}, {1, 5, 1}}));
}

TEST(TreeCells, DistancesClampTheCrossFadeIntoTheGapAndDropBillboardsWithoutImposters)
{
    struct Case {
        float billboardStart, treeDistance, crossFade;
        bool billboards;
        float meshDistance, crossFadeLength, treeDistance2;
    };
    // The mesh distance is capped by the tree distance, and the fade is held between 0 and what
    // remains: with 40 and 45 a fade of 10 becomes 5. Without billboards nothing is drawn past the
    // mesh distance, so the tree distance drops to 40.
    for (const Case& c : {
             Case{40, 1000, 10, true, 40, 10, 1000},
             Case{2000, 1000, 10, true, 1000, 0, 1000}, // the start beyond the tree distance
             Case{40, 1000, -5, true, 40, 0, 1000},     // a negative fade
             Case{40, 45, 10, true, 40, 5, 45},         // a fade longer than the gap
             Case{40, 1000, 10, false, 40, 0, 40},      // no billboards at all
         }) {
        const TreeDistances d = MakeTreeDistances(c.billboardStart, c.treeDistance, c.crossFade, c.billboards);
        EXPECT_EQ(d.meshDistance, c.meshDistance);
        EXPECT_EQ(d.crossFadeLength, c.crossFadeLength);
        EXPECT_EQ(d.meshDistanceSqr, c.meshDistance * c.meshDistance);
        EXPECT_EQ(d.treeDistanceSqr, c.treeDistance2 * c.treeDistance2);
        EXPECT_EQ(d.fadeEndDistanceSqr, (c.meshDistance + c.crossFadeLength) * (c.meshDistance + c.crossFadeLength));
    }
}

TEST(TreeCells, CullingSortsTreesByHorizontalDistanceAndDrawsFarLeavesWholeBackToFront)
{
    // Two leaves of 600 trees each along x: one 0..100 units, one 800..900.
    std::vector<TreeInstance> trees = Row(600, {0, 0.5f}, {0.1f, 0.5f});
    const std::vector<TreeInstance> far = Row(600, {0.8f, 0.5f}, {0.9f, 0.5f});
    trees.insert(trees.end(), far.begin(), far.end());
    // The leaf size of 600 lets each group stay whole, so the split falls into the gap between
    // them.
    auto root = BuildTreeCells(trees, kPlacement, 600);
    ASSERT_EQ(CountLeaves(*root), 2u);

    const TreeDistances distances = MakeTreeDistances(40, 1000, 10, true);
    // The camera high above x = 0: height does not count.
    const Vector3f camera{0, 500, 500};
    TreeCulling culling;
    CullTrees(*root, camera, OpenFrustum(), distances, kPlacement, culling);
    // The far leaf starts 800 units away, past the fade's end at 50, so it is listed as a cell.
    // The near one reaches across that end and is sorted tree by tree.
    ASSERT_EQ(culling.billboardCells.size(), 1u);
    EXPECT_EQ(culling.billboardCells[0]->instances.front().position.x, 0.8f);
    for (const CulledTree& tree : culling.meshTrees)
        EXPECT_LT(tree.instance.position.x * 1000, 50);
    for (const CulledTree& tree : culling.billboardTrees)
        EXPECT_GE(tree.instance.position.x * 1000, 50);
    // The two lists add up to the near leaf, so no tree is lost or, with the split at 50, drawn
    // twice.
    EXPECT_EQ(culling.meshTrees.size() + culling.billboardTrees.size(), 600u);

    // From beyond both, the nearer leaf comes last.
    culling.Clear();
    CullTrees(*root, {2000, 0, 500}, OpenFrustum(), MakeTreeDistances(40, 3000, 10, true), kPlacement, culling);
    ASSERT_EQ(culling.billboardCells.size(), 2u);
    EXPECT_EQ(culling.billboardCells[0]->instances.front().position.x, 0);

    // Outside the view or past the tree distance, nothing.
    FrustumPlanes rightHalf = OpenFrustum();
    // This plane keeps x >= 500. It hides the near leaf, while the far one, 800 units away, fails
    // the tree distance of 200.
    rightHalf[0] = {{1, 0, 0}, -500};
    culling.Clear();
    CullTrees(*root, camera, rightHalf, MakeTreeDistances(40, 200, 10, true), kPlacement, culling);
    EXPECT_TRUE(culling.billboardCells.empty() && culling.meshTrees.empty() && culling.billboardTrees.empty());
}

TEST(TreeCells, TheFarthestMeshTreesBeyondTheMaximumBecomeBillboards)
{
    TreeCulling culling;
    for (const float distance : {5.0f, 30.0f, 10.0f, 20.0f})
        culling.meshTrees.push_back({Tree(0, 0), distance});
    culling.billboardTrees.push_back({Tree(0, 0), 25.0f});
    // The nearest two, 5 and 10, stay meshes. 20 and 30 move over and are merged with 25, and both
    // lists end up farthest first.
    LimitMeshTrees(culling, 2);
    ASSERT_EQ(culling.meshTrees.size(), 2u);
    EXPECT_EQ(culling.meshTrees[0].sqrDistance, 10);
    EXPECT_EQ(culling.meshTrees[1].sqrDistance, 5);
    ASSERT_EQ(culling.billboardTrees.size(), 3u);
    EXPECT_EQ(culling.billboardTrees[0].sqrDistance, 30);
    EXPECT_EQ(culling.billboardTrees[1].sqrDistance, 25);
    EXPECT_EQ(culling.billboardTrees[2].sqrDistance, 20);
}

TEST(TreeCells, ShadowCastersAreTheNearestTreesOutsideTheView)
{
    const auto root = BuildTreeCells(Row(11, {0, 0.5f}, {0.1f, 0.5f}), kPlacement); // every 10 units
    // The view holds x >= 45 (trees at 50 and beyond); the camera stands at x = 50.
    FrustumPlanes view = OpenFrustum();
    view[0] = {{1, 0, 0}, -45};
    const Vector3f camera{50, 0, 500};
    std::vector<CulledTree> casters;
    // The trees at 40, 30 and 20 are 10, 20 and 30 units away, all within 35. The maximum of 2
    // drops the one at 20, and the rest come farthest first.
    CullShadowCasters(*root, camera, view, Square(35.0f), Square(1000.0f), kPlacement, 2, casters);
    ASSERT_EQ(casters.size(), 2u);
    EXPECT_FLOAT_EQ(casters[0].instance.position.x * 1000, 30);
    EXPECT_FLOAT_EQ(casters[1].instance.position.x * 1000, 40);

    casters.clear();
    // The two distances are swapped in size here: whichever is smaller decides, and the maximum of
    // 100 plays no part.
    CullShadowCasters(*root, camera, view, Square(1000.0f), Square(25.0f), kPlacement, 100, casters);
    EXPECT_EQ(casters.size(), 2u); // only the trees at 30 and 40 stand within 25 units
}

} // namespace
} // namespace Vorna

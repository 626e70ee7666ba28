/*
 * Divides a terrain's trees into a binary tree of cells, then uses it to pick what a pass draws as
 * meshes, as billboards or as shadow casters. Splitting, injecting and visiting share
 * IsOnPositiveSide, so a tree is sought on the side where it was stored. MakeTreeDistances
 * prepares the thresholds that CullTrees compares with, and LimitMeshTrees caps and sorts the
 * lists CullTrees has filled. Prototype bounds are indexed without a check, which is why
 * BuildTreeCells drops unknown trees before anything else.
 */
#include "Runtime/Terrain/TreeCells.h"

#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>

namespace Vorna {

AABB TreePlacement::GetWorldBounds(const TreeInstance& tree) const
{
    // Depth follows widthScale too. A local centre at height 5 with extent (2, 5, 2), widthScale 1
    // and heightScale 2 gives a centre 10 above the foot and extent (2, 10, 2).
    const Vector3f scale{tree.widthScale, tree.heightScale, tree.widthScale};
    const AABB& local = m_PrototypeBounds[static_cast<size_t>(tree.index)];
    return {GetWorldPosition(tree) + Scale(local.m_Center, scale), Scale(local.m_Extent, scale)};
}

namespace {

// Two opposite corners are enough to enclose an axis-aligned box.
MinMaxAABB Grow(MinMaxAABB box, const AABB& tree)
{
    box.Encapsulate(tree.GetMin());
    box.Encapsulate(tree.GetMax());
    return box;
}

// The box starts at the first tree's foot, so that it holds that point even for a mesh that floats above its pivot.
AABB ComputeCellBounds(std::span<const TreeInstance> trees, const TreePlacement& placement)
{
    if (trees.empty())
        return {};
    MinMaxAABB box;
    box.Encapsulate(placement.GetWorldPosition(trees.front()));
    for (const TreeInstance& tree : trees)
        box = Grow(box, placement.GetWorldBounds(tree));
    return AABB::FromMinMax(box);
}

bool IsOnPositiveSide(const Plane& plane, const Vector3f& point)
{
    // A point exactly on the plane counts as negative, for trees and camera alike.
    return plane.GetDistanceToPoint(point) > 0;
}

void SplitCell(TreeCell& cell, const TreePlacement& placement, size_t leafSize)
{
    cell.bounds = ComputeCellBounds(cell.instances, placement);
    if (cell.instances.size() <= leafSize)
        return;

    // The cut goes across the longer horizontal side, and z wins a tie; height never decides. With
    // centre x 30 the plane is x - 30 = 0, so a foot at x 42 goes to `left` and one at x 30 to
    // `right`.
    const Vector3f normal = cell.bounds.m_Extent.z < cell.bounds.m_Extent.x ? Vector3f::kXAxis : Vector3f::kZAxis;
    const Plane plane{normal, -Dot(normal, cell.bounds.m_Center)};
    std::vector<TreeInstance> positive;
    std::vector<TreeInstance> negative;
    for (const TreeInstance& tree : cell.instances)
        (IsOnPositiveSide(plane, placement.GetWorldPosition(tree)) ? positive : negative).push_back(tree);
    // A plane that separates nothing would split forever.
    if (positive.empty() || negative.empty())
        return;

    cell.splitPlane = plane;
    cell.instances = {};
    cell.left = std::make_unique<TreeCell>();
    cell.left->instances = std::move(positive);
    cell.right = std::make_unique<TreeCell>();
    cell.right->instances = std::move(negative);
    // Both halves hold at least one tree, so each is smaller than its parent and the recursion
    // ends.
    SplitCell(*cell.left, placement, leafSize);
    SplitCell(*cell.right, placement, leafSize);
}

} // namespace

std::unique_ptr<TreeCell> BuildTreeCells(std::span<const TreeInstance> instances, const TreePlacement& placement,
                                         size_t leafSize)
{
    auto root = std::make_unique<TreeCell>();
    root->instances.reserve(instances.size());
    // SplitCell calls GetWorldBounds, which is valid only for known trees, so the others have to
    // be gone by now.
    for (const TreeInstance& tree : instances)
        if (placement.IsKnown(tree))
            root->instances.push_back(tree);
    SplitCell(*root, placement, leafSize);
    return root;
}

bool InjectTree(TreeCell& root, const TreeInstance& tree, const TreePlacement& placement)
{
    const Vector3f position = placement.GetWorldPosition(tree);
    const AABB bounds = placement.GetWorldBounds(tree);

    TreeCell* leaf = &root;
    // The leaf is found and tested before anything is changed; that is what leaves the cells
    // untouched when false is returned.
    while (!leaf->IsLeaf())
        leaf = IsOnPositiveSide(leaf->splitPlane, position) ? leaf->left.get() : leaf->right.get();
    if (leaf->instances.size() >= kTreeLeafInjectLimit)
        return false;

    // The second descent takes the same path, as no split plane has changed. Each inner box must
    // grow, or culling could reject a cell whose new tree sticks out of the old box. If the root
    // is itself a leaf, the loop does nothing.
    for (TreeCell* cell = &root; !cell->IsLeaf();
         cell = IsOnPositiveSide(cell->splitPlane, position) ? cell->left.get() : cell->right.get())
        cell->bounds = AABB::FromMinMax(Grow(MinMaxAABB::FromAABB(cell->bounds), bounds));

    // The cached triangles were ordered for the old list, so the sector is forgotten along with
    // the mesh.
    leaf->cachedSector = -1;
    leaf->ReleaseBillboardMesh();
    leaf->instances.push_back(tree);
    // An empty leaf still has its default box at the origin. Growing that would stretch it from
    // the origin to the tree, so the box is computed afresh.
    if (leaf->instances.size() == 1)
        leaf->bounds = ComputeCellBounds(leaf->instances, placement);
    else
        leaf->bounds = AABB::FromMinMax(Grow(MinMaxAABB::FromAABB(leaf->bounds), bounds));
    return true;
}

TreeDistances MakeTreeDistances(float billboardStart, float treeDistance, float crossFadeLength, bool billboards)
{
    if (!billboards) {
        treeDistance = billboardStart;
        crossFadeLength = 0;
    }
    TreeDistances distances;
    distances.meshDistance = std::min(billboardStart, treeDistance);
    // The fade may not run past the tree distance. Start 50, tree distance 200 and length 20 end
    // the fade at 70; with a tree distance of 60 the length is cut to 10 and the fade ends at 60.
    distances.crossFadeLength =
        std::clamp(crossFadeLength, 0.0f, std::max(0.0f, treeDistance - distances.meshDistance));
    distances.meshDistanceSqr = Square(distances.meshDistance);
    distances.treeDistanceSqr = Square(treeDistance);
    distances.fadeEndDistanceSqr = Square(distances.meshDistance + distances.crossFadeLength);
    return distances;
}

float HorizontalSqrDistance(const Vector3f& point, const AABB& box)
{
    // A negative difference means the point is within the box on that axis, and counts as 0.
    // Centre 10, extent 5 and point 18 leave 8 - 5 = 3.
    const float dx = std::max(std::abs(point.x - box.m_Center.x) - box.m_Extent.x, 0.0f);
    const float dz = std::max(std::abs(point.z - box.m_Center.z) - box.m_Extent.z, 0.0f);
    return dx * dx + dz * dz;
}

namespace {

float HorizontalSqrDistance(const Vector3f& a, const Vector3f& b)
{
    return Square(a.x - b.x) + Square(a.z - b.z);
}

/// Visits the subtree far side first, so that what the visitor collects runs back to front. `enter` decides whether
/// a cell and its subtree count at all.
template <class Cell, class Enter, class Leaf>
void VisitBackToFront(Cell& cell, const Vector3f& camera, const Enter& enter, const Leaf& leaf)
{
    // A rejected cell takes its whole subtree with it, so its box must enclose the trees of both
    // children.
    if (!enter(cell))
        return;
    if (cell.IsLeaf()) {
        leaf(cell);
        return;
    }
    const bool cameraOnPositiveSide = IsOnPositiveSide(cell.splitPlane, camera);
    // Whatever lies across the plane from the camera goes first, at every level, which puts the
    // leaves in back-to-front order without sorting them.
    Cell& farChild = cameraOnPositiveSide ? *cell.right : *cell.left;
    Cell& nearChild = cameraOnPositiveSide ? *cell.left : *cell.right;
    VisitBackToFront(farChild, camera, enter, leaf);
    VisitBackToFront(nearChild, camera, enter, leaf);
}

bool ByDistanceFarFirst(const CulledTree& a, const CulledTree& b)
{
    // The comparison must stay strict, as std::sort requires that equal elements compare false
    // both ways.
    return a.sqrDistance > b.sqrDistance;
}

} // namespace

void CullTrees(TreeCell& root, const Vector3f& camera, const FrustumPlanes& frustum, const TreeDistances& distances,
               const TreePlacement& placement, TreeCulling& culling)
{
    const auto enter = [&](const TreeCell& cell) {
        const bool empty = cell.IsLeaf() && cell.instances.empty();
        return !empty && HorizontalSqrDistance(camera, cell.bounds) <= distances.treeDistanceSqr &&
               IntersectAABBFrustum(frustum, cell.bounds);
    };
    const auto leaf = [&](TreeCell& cell) {
        // The distance is to the nearest point of the box. Beyond the fade end no tree in the leaf
        // needs a mesh, so the leaf goes out whole, without a test per tree.
        if (HorizontalSqrDistance(camera, cell.bounds) > distances.fadeEndDistanceSqr) {
            // This is a plain pointer into the cells, usable only until they are rebuilt.
            culling.billboardCells.push_back(&cell);
            return;
        }
        for (const TreeInstance& tree : cell.instances) {
            if (!IntersectAABBFrustum(frustum, placement.GetWorldBounds(tree)))
                continue;
            const float sqrDistance = HorizontalSqrDistance(camera, placement.GetWorldPosition(tree));
            // With a fade end of 70 and a tree distance of 200, 4899 is a mesh, 4900 a billboard
            // and 40000 nothing. When MakeTreeDistances is told there are no billboards, both
            // limits are equal and the second branch is never taken.
            if (sqrDistance < distances.fadeEndDistanceSqr)
                culling.meshTrees.push_back({tree, sqrDistance});
            else if (sqrDistance < distances.treeDistanceSqr)
                culling.billboardTrees.push_back({tree, sqrDistance});
        }
    };
    VisitBackToFront(root, camera, enter, leaf);
}

void LimitMeshTrees(TreeCulling& culling, size_t maximumMeshTrees)
{
    // Sorting comes first, so that the surplus is the front of the list: of 7 trees with a maximum
    // of 5, the first 2 move over.
    std::sort(culling.meshTrees.begin(), culling.meshTrees.end(), ByDistanceFarFirst);
    if (culling.meshTrees.size() > maximumMeshTrees) {
        const auto surplus =
            culling.meshTrees.begin() + static_cast<ptrdiff_t>(culling.meshTrees.size() - maximumMeshTrees);
        culling.billboardTrees.insert(culling.billboardTrees.end(), culling.meshTrees.begin(), surplus);
        culling.meshTrees.erase(culling.meshTrees.begin(), surplus);
    }
    // This sort has to follow the move, since the surplus was appended behind trees gathered in
    // another order.
    std::sort(culling.billboardTrees.begin(), culling.billboardTrees.end(), ByDistanceFarFirst);
}

void CullShadowCasters(const TreeCell& root, const Vector3f& camera, const FrustumPlanes& frustum,
                       float shadowDistanceSqr, float treeDistanceSqr, const TreePlacement& placement,
                       size_t maximumCasters, std::vector<CulledTree>& casters)
{
    // There is no frustum test here: a cell wholly out of view may well hold the casters being
    // looked for.
    const auto enter = [&](const TreeCell& cell) {
        return HorizontalSqrDistance(camera, cell.bounds) <= shadowDistanceSqr &&
               CalculateSqrDistance(camera, cell.bounds) <= treeDistanceSqr;
    };
    const auto leaf = [&](const TreeCell& cell) {
        for (const TreeInstance& tree : cell.instances) {
            const float sqrDistance = HorizontalSqrDistance(camera, placement.GetWorldPosition(tree));
            if (sqrDistance >= treeDistanceSqr)
                continue;
            // The test is the reverse of the one in CullTrees. A tree whose box touches the
            // frustum is left out here.
            if (!IntersectAABBFrustum(frustum, placement.GetWorldBounds(tree)))
                casters.push_back({tree, sqrDistance});
        }
    };
    VisitBackToFront(root, camera, enter, leaf);
    // Below the limit the list keeps the order of the visit and is not sorted. The count includes
    // whatever `casters` held before the call.
    if (casters.size() > maximumCasters) {
        std::sort(casters.begin(), casters.end(), ByDistanceFarFirst);
        casters.erase(casters.begin(), casters.begin() + static_cast<ptrdiff_t>(casters.size() - maximumCasters));
    }
}

} // namespace Vorna

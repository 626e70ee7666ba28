#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainRenderer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vorna {

/// Where the trees of one terrain stand in the world: positions are 0..1 of the terrain size, and each tree is its
/// prototype's mesh bounds scaled by (widthScale, heightScale, widthScale). A tree whose prototype index names no
/// prototype is unknown: it has no shape and is left out of cells and drawing alike.
class TreePlacement {
public:
    TreePlacement(const Vector3f& terrainPosition, const Vector3f& terrainSize, std::span<const AABB> prototypeBounds)
        : m_TerrainPosition(terrainPosition), m_TerrainSize(terrainSize), m_PrototypeBounds(prototypeBounds)
    {
    }

    bool IsKnown(const TreeInstance& tree) const
    {
        return tree.index >= 0 && static_cast<size_t>(tree.index) < m_PrototypeBounds.size();
    }
    Vector3f GetWorldPosition(const TreeInstance& tree) const
    {
        return m_TerrainPosition + Scale(tree.position, m_TerrainSize);
    }
    /// Only for a known tree.
    AABB GetWorldBounds(const TreeInstance& tree) const;

private:
    Vector3f m_TerrainPosition;
    Vector3f m_TerrainSize;
    std::span<const AABB> m_PrototypeBounds;
};

/// How a leaf's prebuilt billboard mesh is used across passes.
enum class BillboardState : int32_t {
    Unused = 0,       ///< No billboard mesh.
    Shown = 1,        ///< Drawn as billboards this pass.
    Unconfirmed = -1, ///< Drawn last pass; loses its mesh unless this pass draws it too.
};

/// A node of the two-way space partition over a terrain's trees. Inner nodes hold no trees; trees on the positive side
/// of the split plane are in `left`.
struct TreeCell {
    std::vector<TreeInstance> instances;
    AABB bounds{};
    PatchMesh billboardMesh;
    int32_t cachedSector = -1; ///< The view sector whose back-to-front order the mesh's triangles hold; -1: none.
    int32_t sector = 0;        ///< The view sector of this pass.
    BillboardState billboardState = BillboardState::Unused;
    Plane splitPlane;
    std::unique_ptr<TreeCell> left;
    std::unique_ptr<TreeCell> right;

    bool IsLeaf() const { return left == nullptr; }
    void ReleaseBillboardMesh()
    {
        billboardMesh.Reset();
        billboardState = BillboardState::Unused;
    }
};

constexpr size_t kTreeLeafSize = 500;
/// A leaf that takes single trees gives up, and the whole tree of cells is built again, once it holds this many.
constexpr size_t kTreeLeafInjectLimit = 1000;

/// The cells over the known trees of the list; an empty list gives an empty root. A split that would leave one side
/// empty (many trees at one spot) ends in a leaf, however full.
std::unique_ptr<TreeCell> BuildTreeCells(std::span<const TreeInstance> instances, const TreePlacement& placement,
                                         size_t leafSize = kTreeLeafSize);

/// Adds one known tree to the leaf it falls into, growing the bounds on the way. False, with the cells unchanged,
/// when that leaf is full: the caller then builds all cells again. The leaf's billboard mesh is dropped.
bool InjectTree(TreeCell& root, const TreeInstance& tree, const TreePlacement& placement);

/// The distances of one render pass, squared where they are compared.
struct TreeDistances {
    float meshDistance = 0;
    float crossFadeLength = 0;
    float meshDistanceSqr = 0;
    float treeDistanceSqr = 0;
    float fadeEndDistanceSqr = 0;
};

/// Trees are meshes up to the smaller of the billboard start and the tree distance, cross-fade into billboards over a
/// length that fits between the two, and vanish at the tree distance. Without billboards they vanish at the start.
TreeDistances MakeTreeDistances(float billboardStart, float treeDistance, float crossFadeLength, bool billboards);

/// A tree chosen by culling, with its squared horizontal distance from the camera.
struct CulledTree {
    TreeInstance instance;
    float sqrDistance = 0;
};

/// What one pass draws: leaves as whole billboard meshes, back to front, and single trees as meshes or billboards.
struct TreeCulling {
    std::vector<TreeCell*> billboardCells;
    std::vector<CulledTree> meshTrees;
    std::vector<CulledTree> billboardTrees;

    void Clear()
    {
        billboardCells.clear();
        meshTrees.clear();
        billboardTrees.clear();
    }
};

/// Squared distance in x and z alone, 0 within the box's footprint.
float HorizontalSqrDistance(const Vector3f& point, const AABB& box);

/// Sorts the visible trees of the cells into the three sets of `culling`, which it appends to. Only horizontal
/// distance from `camera` decides between mesh and billboard.
void CullTrees(TreeCell& root, const Vector3f& camera, const FrustumPlanes& frustum, const TreeDistances& distances,
               const TreePlacement& placement, TreeCulling& culling);

/// Moves the farthest mesh trees beyond `maximumMeshTrees` to the billboards, and sorts both lists far first.
void LimitMeshTrees(TreeCulling& culling, size_t maximumMeshTrees);

/// The trees that cast shadows into the view without being drawn in it: those within `shadowDistanceSqr`
/// horizontally and `treeDistanceSqr` in space, whose bounds lie wholly outside the frustum. Of more than
/// `maximumCasters`, the nearest are kept, far first.
void CullShadowCasters(const TreeCell& root, const Vector3f& camera, const FrustumPlanes& frustum,
                       float shadowDistanceSqr, float treeDistanceSqr, const TreePlacement& placement,
                       size_t maximumCasters, std::vector<CulledTree>& casters);

} // namespace Vorna

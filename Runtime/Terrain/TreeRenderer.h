#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ShadeLang/MaterialPropertyBlock.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Terrain/TreeCells.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vorna {

class Camera;
class ImposterRenderTexture;
class Light;
class Material;
class TerrainData;
class TreeDatabase;

/// Draws the trees of one terrain for each camera: near trees as their prefab's mesh, bent by the wind and flattened
/// towards the camera as they fade out; far cells of trees as one prebuilt billboard mesh each, kept while the cell
/// stays in view; other far trees as one billboard mesh rebuilt per pass. Billboards show the imposter texture. Every
/// draw is a one-frame intermediate renderer handed to the camera.
///
/// The data is held by id: once it is gone the renderer draws nothing. A renderer made for data without a prototype
/// that has materials stays empty and ignores every call. Reload it after the trees or prototypes change. Main thread.
class TreeRenderer {
public:
    TreeRenderer(PPtr<TerrainData> terrainData, const Vector3f& terrainPosition);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    /// Builds every cell again from the data's trees.
    void ReloadTrees();
    /// Adds one tree, building the cells again only where its cell is full.
    void InjectTree(const TreeInstance& tree);
    /// The data has removed the trees already; this builds the cells again.
    void RemoveTrees(Vector2f position, float radius, int32_t prototypeIndex);
    /// Releases every mesh, material and cell; the renderer is empty afterwards.
    void Cleanup();
    /// The next render draws the imposter texture again.
    void InvalidateImposters();

    void Render(Camera& camera, std::span<Light* const> lights, float billboardStart, float treeDistance,
                float crossFadeLength, int32_t maximumMeshTrees, bool useLightmapColor, int32_t layer);
    /// Draws into this camera's shadows the trees near it that it does not see, at most `maximumCasters`, nearest.
    void RenderShadowCasters(Camera& camera, float shadowDistance, int32_t maximumCasters, int32_t layer);

    const TreeCell* GetRootCell() const { return m_RootCell.get(); }
    /// What the latest pass chose to draw; for a shadow pass, the casters are its mesh trees.
    const TreeCulling& GetCulling() const { return m_Culling; }
    const TreeDistances& GetDistances() const { return m_Distances; }
    ImposterRenderTexture* GetImposter() const { return m_Imposter.get(); }
    /// Null without the billboard shader, or once the material is gone.
    Material* GetBillboardMaterial() const;
    /// The mesh of the far trees drawn one by one; null before the first.
    Mesh* GetSingleBillboardMesh() const { return m_OverflowBillboardMesh.Get(); }

private:
    /// Null when empty or once the data is gone.
    TreeDatabase* GetDatabase() const;
    TreePlacement GetPlacement() const;
    void UpdatePrototypeShapes(const TreeDatabase& database);
    void RebuildCells(const TreeDatabase& database);

    void UpdateImposter(const TreeDatabase& database);
    void CullForCamera(const Camera& camera, const TreeDatabase& database, size_t maximumMeshTrees);
    void ShowCellBillboards(const Vector3f& cameraPosition);
    void ReleaseUnconfirmedBillboards();
    void CleanupBillboardMeshes();

    void SetLightDirections(std::span<Light* const> lights);
    void SetBillboardCameraProperties(const Camera& camera);
    void DrawCellBillboards(Camera& camera, int32_t layer);
    void DrawSingleBillboards(Camera& camera, int32_t layer);
    /// The two material sweeps over the culled mesh trees, past trees and slots that have nothing to draw or whose
    /// material copy is gone.
    template <class DrawSlot> void ForEachMeshTreeSlot(const TreeDatabase& database, DrawSlot drawSlot) const;
    void DrawMeshTrees(Camera& camera, const TreeDatabase& database, int32_t layer);
    void DrawShadowCasters(Camera& camera, const TreeDatabase& database, int32_t layer);
    void AddTreeIntermediateRenderer(Mesh* mesh, const Matrix4x4f& matrix, Material* material, int32_t layer,
                                     Camera& camera, int32_t subMesh, bool shadows);

    MaterialPropertyBlock m_PropertyBlock;
    PPtr<TerrainData> m_TerrainData; ///< None while empty.
    /// Held by id: the end of the game may destroy it first.
    PPtr<Material> m_BillboardMaterial;
    Vector3f m_TerrainSize;
    Vector3f m_TerrainPosition;
    std::unique_ptr<TreeCell> m_RootCell;
    size_t m_CellPrototypeCount = 0; ///< The prototypes that the cells were built for.
    TreeDistances m_Distances;
    PatchMesh m_OverflowBillboardMesh;
    TreeCulling m_Culling;
    std::vector<TreeCell*> m_PreviousBillboardCells;
    std::unique_ptr<ImposterRenderTexture> m_Imposter;
    bool m_UseLightmapColor = false;

    // Reused from pass to pass, so that a warm frame allocates nothing.
    std::vector<AABB> m_PrototypeBounds;
    std::vector<TreeBillboardShape> m_Shapes;
    std::vector<TreeInstance> m_SingleBillboards;
    std::vector<uint32_t> m_SortOrder;
    BillboardMeshBuffers m_MeshBuffers;
};

} // namespace Vorna

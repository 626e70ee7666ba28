#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Vorna {

class Camera;
class Heightmap;
class Material;
class Mesh;
class SplatMaterials;
class TerrainData;

/// How terrain patches are lit; each mode has its own family of splat shaders.
enum class TerrainLightingMode : int32_t { VertexLit = 0, Lightmap = 1, Realtime = 2 };
constexpr int32_t kTerrainLightingModeCount = 3;

/// The tiles across the four edges of a terrain tile. The values are also the directions in which a patch looks for
/// its neighbour at the same level: left is the low-x side, top the high-z side.
enum class TerrainNeighbor : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

/// Where a patch stands in the current selection, and, for the meshes, where the last drawing left them.
enum class PatchState : int32_t {
    None = 0,     ///< Covered by a coarser selected patch, or not visited. Mesh state: no mesh here or below.
    Split = 1,    ///< The children are used. Mesh state: meshes exist below.
    Selected = 2, ///< Drawn at this level. Mesh state: the patch has its own mesh.
};

/// The mesh that a patch owns. It is destroyed with its holder, unless the end of the game destroyed it first, in
/// which case the holder turns null.
class PatchMesh {
public:
    PatchMesh() = default;
    PatchMesh(PatchMesh&& other) noexcept : m_Mesh(std::exchange(other.m_Mesh, {})) {}
    PatchMesh& operator=(PatchMesh&& other) noexcept;
    ~PatchMesh() { Reset(); }

    Mesh* Get() const { return m_Mesh.GetIfLoaded(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// Destroys the mesh held, and takes the new one.
    void Reset(Mesh* mesh = nullptr);

private:
    PPtr<Mesh> m_Mesh;
};

/// One patch of one level of the terrain quadtree.
struct TerrainPatchNode {
    PatchMesh mesh;              ///< In world space, drawn without a further transform.
    int32_t cachedEdgeMask = -1; ///< The edge mask whose strip the mesh holds.
    float error = 1.0f;          ///< Geometric error in world units; +infinity while it waits to be computed.
    PatchState selection = PatchState::None;
    PatchState meshState = PatchState::None;
    int32_t x = 0, y = 0, level = 0; ///< x runs along world x, y along world z.
    AABB bounds{};                   ///< In world space.
    bool isNear = false;             ///< Closer than the base-map distance: drawn with the splats.
};

/// Draws the heightmap of one terrain tile as a quadtree of 17 x 17-vertex patches. For each camera, every tile first
/// picks the coarsest patches whose projected error is small enough (`RenderStep1`), then every tile splits patches
/// until neighbours differ by at most one level, across linked tiles too (`RenderStep2`), and then each builds the
/// meshes it lacks and hands its patches to the camera (`RenderStep3`). All tiles must finish one step before any
/// starts the next, since the later steps read and change the nodes of neighbours.
///
/// The nodes are laid out for the data's resolution when they are built. Once the data is gone, replaced, or of
/// another level count, the renderer drops its meshes and draws nothing until `ReloadAll`. Neighbours are borrowed;
/// a renderer unlinks itself from every renderer that names it when it is destroyed, which also destroys its patch
/// meshes. Main thread.
class TerrainRenderer {
public:
    TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    /// Read the patch errors again, keeping the meshes.
    void ReloadPrecomputedError();
    /// Read the patch bounds again, keeping the meshes.
    void ReloadBounds();
    /// Starts over for the data as it is now, as after a change of resolution or of the data itself.
    void ReloadAll();

    /// Picks the patches that this camera needs. `finestLevel` is clamped to the levels the data has; `pixelError`
    /// is the largest error allowed on screen, in pixels.
    void RenderStep1(const Camera& camera, TerrainLightingMode lighting, int32_t finestLevel, float pixelError,
                     float baseMapDistance);
    /// Splits patches until selected neighbours differ by at most one level.
    void RenderStep2();
    /// Builds the missing meshes and adds every selected patch to the camera's next render.
    void RenderStep3(Camera& camera, int32_t layer, float fadeDistance, bool castShadows);

    /// Any of them may be null.
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    TerrainRenderer* GetNeighbor(TerrainNeighbor side) const { return m_Neighbors[static_cast<size_t>(side)]; }

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    /// Takes effect at the next `ReloadAll`; until then the renderer draws nothing.
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }

    const Vector3f& GetPosition() const { return m_Position; }
    /// Finest level first, the root last; within a level y major, x minor. Empty without data.
    std::span<const TerrainPatchNode> GetNodes() const { return m_Nodes; }
    /// -1 without data.
    int32_t GetLevels() const { return m_Levels; }
    /// Whether patch meshes carry normals.
    bool HasNormals() const { return m_HasNormals; }

private:
    /// The heightmap that the nodes were built for; null when that is no longer the data's.
    Heightmap* FindBuiltHeightmap() const;
    /// The same, but dropping the meshes when the nodes are out of date.
    Heightmap* GetBuiltHeightmap();
    void BuildNodes(const Heightmap& heightmap);
    void ReplaceSplatMaterials();
    void DropAllMeshes();

    int32_t GetNodeIndex(int32_t x, int32_t y, int32_t level) const;
    TerrainPatchNode& GetRoot() { return m_Nodes.back(); }
    /// The node of this renderer or of a linked one at this level; null where there is none.
    TerrainPatchNode* FindNode(int32_t x, int32_t y, int32_t level, TerrainRenderer** owner = nullptr);
    TerrainPatchNode* FindNeighborNode(const TerrainPatchNode& node, TerrainNeighbor direction,
                                       TerrainRenderer** owner);
    TerrainPatchNode& GetChild(const TerrainPatchNode& node, int32_t child);
    void ResetSubtreeState(TerrainPatchNode& node);

    void SelectNode(TerrainPatchNode& node);
    void FixLevelDifferences(TerrainPatchNode& node);
    void ForceSplit(TerrainPatchNode& node);
    uint32_t GetEdgeMask(const TerrainPatchNode& node);

    void UpdatePatchMeshes(TerrainPatchNode& node, const Heightmap& heightmap);
    void ReleaseMeshes(TerrainPatchNode& node);
    void BuildPatchMesh(TerrainPatchNode& node, const Heightmap& heightmap, uint32_t edgeMask);
    void FillPatchVertices(Mesh& mesh, const TerrainPatchNode& node, const Heightmap& heightmap) const;
    void DrawPatch(const TerrainPatchNode& node);

    std::array<TerrainRenderer*, 4> m_Neighbors{};
    std::vector<TerrainPatchNode> m_Nodes;
    int32_t m_Levels = -1;
    PPtr<TerrainData> m_TerrainData;
    int32_t m_BuiltTerrainDataID = 0; ///< The data the nodes were built for.
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;
    /// None at first, so that the first selection always starts from fresh meshes.
    std::optional<TerrainLightingMode> m_LightingMode;
    bool m_HasNormals = false;

    // What the render steps keep for the camera of the moment.
    Vector3f m_CameraPosition;
    int32_t m_FinestLevel = 0;
    float m_LodScale = 0.0f; ///< Screen pixels per world unit of error at distance 1.
    float m_SqrBaseMapDistance = 0.0f;
    Camera* m_Camera = nullptr;
    int32_t m_Layer = 0;
    bool m_CastShadows = false;
    std::span<Material* const> m_SplatPassMaterials;
    Material* m_BaseMapMaterial = nullptr;
};

} // namespace Vorna

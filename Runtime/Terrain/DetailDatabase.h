#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vorna {

class GameObject;
class Mesh;
class TerrainData;
class Texture2D;

/// The detail counts of one square of the detail map. For the layer of ordinal k (its prototype index is
/// `layerIndices[k]`) the count of cell (x, y) is `numberOfObjects[k * S * S + y * S + x]`, S being the cells per
/// patch side. A layer once added stays, even when all its counts are zero.
struct DetailPatch {
    static constexpr const char* kTypeName = "DetailPatch";

    template <class Visitor> void Transfer(Visitor& transfer);

    AABB bounds;
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    /// A count changed since `DetailDatabase::ResetDirtyDetails`. Not stored.
    bool dirty = false;
};

/// What one detail layer looks like: a grass quad with a texture, or the mesh of a prefab.
struct DetailPrototype {
    static constexpr const char* kTypeName = "DetailPrototype";

    enum class RenderMode : int32_t { GrassBillboard = 0, VertexLit = 1, Grass = 2 };

    template <class Visitor> void Transfer(Visitor& transfer);

    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1;
    float maxWidth = 2;
    float minHeight = 1;
    float maxHeight = 2;
    /// Scale of the noise that picks size and colour.
    float noiseSpread = 10;
    float bendFactor = 1;
    ColorRGBA healthyColor{67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1};
    ColorRGBA dryColor{205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1};
    float lightmapFactor = 1;
    /// Whether the lightmap colour is reduced to grey.
    int32_t grayscaleLighting = 0;
    RenderMode renderMode = RenderMode::Grass;
    /// Take the mesh of `prototype` in place of the grass quad.
    int32_t usePrototypeMesh = 0;

    // The geometry that `DetailDatabase::RefreshPrototypes` extracts; empty when the prototype cannot be used. The UVs
    // are those of the plant atlas.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;
};

/// A tree as it is stored: a position 0..1 of the terrain size per axis, and the index of its prototype.
struct TreeInstance {
    static constexpr const char* kTypeName = "TreeInstance";

    template <class Visitor> void Transfer(Visitor& transfer);

    Vector3f position;
    float widthScale = 1;
    float heightScale = 1;
    ColorRGBA32 color{255, 255, 255, 255};
    ColorRGBA32 lightmapColor{255, 255, 255, 255};
    int32_t index = 0;
    /// Not stored: the squared horizontal distance to the camera, which the tree renderer sorts by.
    float temporaryDistance = 0;
};

struct TreePrototype {
    static constexpr const char* kTypeName = "TreePrototype";

    template <class Visitor> void Transfer(Visitor& transfer);

    PPtr<GameObject> prefab;
    float bendFactor = 1;
};

/// The detail objects of a terrain (grass and small meshes), as counts per cell in square patches of the detail map,
/// with the prototypes that say what each layer looks like, the waving-grass settings and, stored beside them, the
/// terrain's trees. Lives inside its `TerrainData`.
///
/// Detail position (x, y) lies in patch (x / S, y / S), cell (x mod S, y mod S); x runs along the terrain's x axis, y
/// along its z axis. Maps of `GetLayer` and `SetLayer` hold height rows of width counts: element j * width + i is
/// position (xBase + i, yBase + j). Parts of a rectangle outside the detail map are left out.
///
/// Errors are logged and change nothing. Main thread, except `CreateAtlasFromPreloadData`, which the loader thread
/// runs: the atlas it packs stays unregistered until `RefreshPrototypes` registers and uploads it.
class DetailDatabase {
public:
    static constexpr const char* kTypeName = "DetailDatabase";
    static constexpr int32_t kDefaultPatchSamples = 8;
    /// The most patches per side: 4096 detail cells, whose empty patches alone take some 20 MB.
    static constexpr int32_t kMaxPatchCount = 512;
    static constexpr int32_t kMaxAtlasSize = 2048;

    explicit DetailDatabase(TerrainData& owner);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    template <class Visitor> void Transfer(Visitor& transfer);
    /// Resets what loading left out of shape: patches that do not fill the map, or counts that do not match their
    /// layers, are logged and replaced by empty ones.
    void CheckLoadedData();

    // The detail map.
    int32_t GetPatchCount() const { return m_PatchCount; }
    int32_t GetPatchSamples() const { return m_PatchSamples; }
    /// Cells per side of the detail map.
    int32_t GetResolution() const { return m_PatchCount * m_PatchSamples; }
    /// Drops every detail prototype and takes the resolution.
    void Init(int32_t resolution);
    /// Rounds to a whole multiple of the heightmap's cells per side and drops every count. Tells no user.
    void SetDetailResolution(int32_t resolution);
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    /// A patch outside the map counts as empty and clean.
    bool IsPatchEmpty(int32_t x, int32_t y) const;
    bool IsPatchDirty(int32_t x, int32_t y) const;
    void ResetDirtyDetails();
    /// The prototype indices present in the rectangle, in increasing order; `layers` may be empty to only count.
    int32_t GetSupportedLayers(int32_t xBase, int32_t yBase, int32_t width, int32_t height,
                               std::span<int32_t> layers) const;
    /// Copies the counts of one layer; cells of patches without the layer keep what `map` held.
    void GetLayer(int32_t xBase, int32_t yBase, int32_t width, int32_t height, int32_t layer,
                  std::span<int32_t> map) const;
    /// Counts are clamped to 0..255.
    void SetLayer(int32_t xBase, int32_t yBase, int32_t width, int32_t height, int32_t layer,
                  std::span<const int32_t> map);

    // Detail prototypes.
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    void SetDetailPrototypes(std::vector<DetailPrototype> prototypes);
    void RemoveDetailPrototype(int32_t index);
    /// Extracts every prototype's geometry and packs the plant atlas.
    void RefreshPrototypes();
    void UpdateDetailPrototypesIfDirty();
    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    /// On the loader thread: packs the stored atlas textures into an unregistered atlas, when all of them can be had.
    void CreateAtlasFromPreloadData();
    /// Null before the first `RefreshPrototypes` or `CreateAtlasFromPreloadData`; has no instance id between the two.
    Texture2D* GetAtlasTexture() const;
    /// Where each prototype's texture lies in the atlas.
    const std::vector<Rectf>& GetAtlasRectangles() const { return m_AtlasRectangles; }
    /// The texture that each prototype gave the atlas at the last refresh; null for one that gave none.
    const std::vector<PPtr<Texture2D>>& GetAtlasSources() const { return m_AtlasSources; }
    const std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() const { return m_PreloadTextureAtlasData; }
    void SetPreloadTextureAtlasData(std::vector<PPtr<Texture2D>> textures);

    // Detail patch meshes.
    /// The most vertices of one patch mesh; objects beyond it are dropped.
    static constexpr int32_t kMaxPatchVertices = 50000;
    /// A new mesh of the patch's objects of one render mode, terrain-local, or null when the patch has none. Each
    /// object lies at a reproducible random spot of its cell, on the ground, sized and coloured by noise and tinted by
    /// the lightmap when asked and there is one.
    Mesh* GenerateDetailMesh(int32_t patchX, int32_t patchY, const Vector3f& terrainSize, bool useLightmap,
                             DetailPrototype::RenderMode renderMode);
    /// What the patch's objects of one render mode take, within the vertex budget.
    void CountPatchGeometry(const DetailPatch& patch, DetailPrototype::RenderMode renderMode, int32_t& vertexCount,
                            int32_t& indexCount) const;
    /// Fills the mesh with exactly the counts of `CountPatchGeometry`.
    void BuildPatchMesh(Mesh& mesh, int32_t patchX, int32_t patchY, const Vector3f& terrainSize, bool useLightmap,
                        DetailPrototype::RenderMode renderMode, int32_t vertexCount, int32_t indexCount);

    // Waving grass.
    const ColorRGBA& GetWavingGrassTint() const { return m_WavingGrassTint; }
    void SetWavingGrassTint(const ColorRGBA& tint);
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    void SetWavingGrassStrength(float strength);
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    void SetWavingGrassAmount(float amount);
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    void SetWavingGrassSpeed(float speed);

    // Trees.
    const std::vector<TreeInstance>& GetTreeInstances() const { return m_TreeInstances; }
    std::vector<TreeInstance>& EditTreeInstances() { return m_TreeInstances; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    void SetTreePrototypes(std::vector<TreePrototype> prototypes);
    void RemoveTreePrototype(int32_t index);
    /// Clamps positions to 0..1 and prototype indices to the list.
    void ValidateTreeInstances();
    void ValidateTreeInstancesAndNotify();

    /// The state of the placement random generator of the detail meshes.
    int32_t& GetRandomState() { return m_RandomState; }

private:
    struct CellRange;
    struct DeleteUnregistered {
        void operator()(Texture2D* texture) const;
    };
    using UnregisteredTexture = std::unique_ptr<Texture2D, DeleteUnregistered>;

    const DetailPatch* FindPatch(int32_t x, int32_t y) const;
    /// The prototype of a patch layer that draws in this mode, or null.
    const DetailPrototype* FindLayerPrototype(const DetailPatch& patch, size_t ordinal,
                                              DetailPrototype::RenderMode renderMode) const;
    CellRange ClipToMap(int32_t xBase, int32_t yBase, int32_t width, int32_t height) const;
    /// Visits each patch that the range meets, with the detail position of its first cell and the cells it covers.
    template <class PatchType, class Visit>
    void ForEachPatchIn(const CellRange& range, std::span<PatchType> patches, const Visit& visit) const;
    bool CheckDetailResolution() const;
    void ExtractPrototypeMeshes(std::vector<Texture2D*>& atlasTextures);
    void MapUVsIntoAtlas(std::span<const Rectf> rectangles);
    void RegisterAtlas(Texture2D& atlas);
    void ResetPatches(int32_t patchCount, int32_t patchSamples);
    /// Marks the owner dirty and tells its users, unless the flags are none.
    void Changed(TerrainChangedFlags flags);

    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = kDefaultPatchSamples;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBA m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;

    TerrainData& m_Owner;
    bool m_PrototypesDirty = true;
    /// The plant atlas once registered; before that it is held here.
    int32_t m_AtlasInstanceID = 0;
    UnregisteredTexture m_UnregisteredAtlas;
    std::vector<Rectf> m_AtlasRectangles;
    std::vector<PPtr<Texture2D>> m_AtlasSources;
    int32_t m_RandomState = 0;

    /// The indices and heights of the last patch mesh built, kept so that the next build reuses the memory.
    std::vector<uint16_t> m_PatchIndices;
    HeightmapArea m_PatchHeights;
};

} // namespace Vorna

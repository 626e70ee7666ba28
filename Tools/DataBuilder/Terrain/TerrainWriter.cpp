/*
 * Builds a terrain asset and a tree prefab as live engine objects through the engine's own
 * setters. `AddTerrainData` creates one `TerrainData`, passes it through the height, splat, detail
 * and tree writers, then stores it with its alphamap textures in the `DataFile` and destroys the
 * in-memory objects. The writers sample the description's callbacks on grids whose sizes they read
 * back from the terrain, so each resolution has to be set before its samples are written.
 * `MakeTreePrefab` stores nothing and leaves its object to the caller.
 */
#include "Tools/DataBuilder/Terrain/TerrainWriter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"

namespace Vorna {
namespace {

/// The terrain's setters hand the base map and the plant atlas to the device. A build has none, and lends itself a
/// null one for as long as it makes a terrain.
class ScopedBuildDevice {
public:
    ScopedBuildDevice() : m_Lent(!IsGfxDevice())
    {
        if (m_Lent)
            SetGfxDevice(CreateNullGfxDevice());
    }
    ~ScopedBuildDevice()
    {
        if (m_Lent)
            DestroyGfxDevice();
    }
    // A copy would carry `m_Lent` along and destroy the lent device a second time.
    ScopedBuildDevice(const ScopedBuildDevice&) = delete;
    ScopedBuildDevice& operator=(const ScopedBuildDevice&) = delete;

private:
    // Remembered from construction, because `IsGfxDevice` cannot tell later whether the device was
    // there before. One that was is left alone.
    bool m_Lent;
};

/// The position of sample `index` of `count` along a side, 0..1.
float Across(int32_t index, int32_t count)
{
    // Both ends are hit exactly: of 33 samples, index 0 gives 0, index 16 gives 16 / 32 = 0.5 and
    // index 32 gives 1. A single sample sits at 0 instead of dividing by zero.
    return count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0;
}

void WriteHeights(Heightmap& heightmap, const TerrainDescription& description)
{
    const int32_t width = heightmap.GetWidth(), height = heightmap.GetHeight();
    // Rows lie along x, one after another for each y: in a map 33 wide, sample (2, 1) is element
    // 35, taken at u = 2 / 32 and v = 1 / 32. Without a height callback the zeros stay and are
    // written as flat ground.
    std::vector<float> heights(static_cast<size_t>(width) * height, 0.0f);
    if (description.height) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                heights[static_cast<size_t>(y) * width + x] = description.height(Across(x, width), Across(y, height));
    }
    heightmap.SetHeights(0, 0, width, height, heights, false);
}

void WriteSplats(SplatDatabase& splats, const TerrainDescription& description)
{
    splats.SetAlphamapResolution(description.alphamapResolution);
    splats.SetBaseMapResolution(description.baseMapResolution);
    splats.SetSplatPrototypes(description.splats);
    // Without weights to write, the alphamaps stay as the setters above leave them.
    if (!description.splatWeights || description.splats.empty())
        return;
    const int32_t resolution = splats.GetAlphamapResolution();
    const size_t layers = description.splats.size();
    std::vector<float> weights(static_cast<size_t>(resolution) * resolution * layers);
    for (int32_t y = 0; y < resolution; ++y) {
        for (int32_t x = 0; x < resolution; ++x) {
            // The weights of one sample lie side by side: at resolution 64 with 3 layers, sample
            // (2, 1) starts at (64 + 2) * 3 = 198 and its callback sees elements 198 to 200 only.
            // Weights that it does not fill stay 0.
            const size_t at = (static_cast<size_t>(y) * resolution + x) * layers;
            description.splatWeights(Across(x, resolution), Across(y, resolution),
                                     std::span<float>(weights).subspan(at, layers));
        }
    }
    splats.SetAlphamaps(0, 0, resolution, resolution, weights);
}

void WriteDetails(DetailDatabase& details, const TerrainDescription& description)
{
    // Prototypes and counts in the description are ignored as well when there is no detail map.
    if (description.detailResolution <= 0)
        return;
    details.SetDetailResolution(description.detailResolution);
    details.SetDetailPrototypes(description.detailPrototypes);

    // The atlas is packed again as the terrain loads, from the same textures in the same order.
    std::vector<PPtr<Texture2D>> atlasTextures;
    for (const PPtr<Texture2D>& texture : details.GetAtlasSources())
        if (!texture.IsNull())
            atlasTextures.push_back(texture);
    details.SetPreloadTextureAtlasData(std::move(atlasTextures));

    if (!description.detailCount)
        return;
    const int32_t resolution = details.GetResolution();
    // One buffer serves all layers, since each layer overwrites every cell before it is handed
    // over.
    std::vector<int32_t> counts(static_cast<size_t>(resolution) * resolution);
    for (int32_t layer = 0; layer < static_cast<int32_t>(description.detailPrototypes.size()); ++layer) {
        for (int32_t y = 0; y < resolution; ++y)
            for (int32_t x = 0; x < resolution; ++x)
                counts[static_cast<size_t>(y) * resolution + x] =
                    description.detailCount(layer, Across(x, resolution), Across(y, resolution));
        details.SetLayer(0, 0, resolution, resolution, layer, counts);
    }
}

void WriteTrees(TerrainData& data, const TerrainDescription& description)
{
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetTreePrototypes(description.treePrototypes);
    // Replaces the whole list in place. The validation and the new positions follow, so that they
    // work on these trees.
    details.EditTreeInstances() = description.trees;
    details.ValidateTreeInstances();
    data.RecalculateTreePositions();
}

} // namespace

template <class T> T& AddNewComponent(GameObject& object)
{
    T& component = *CreateObject<T>();
    // The reset comes before the caller gets the component, so it cannot undo what the caller sets
    // on it.
    component.Reset();
    object.AddComponentInternal(component);
    return component;
}

GameObject& MakeTreePrefab(const TreePrefabDescription& description)
{
    GameObject& prefab = *CreateObject<GameObject>();
    prefab.Reset();
    prefab.SetName(description.name);
    AddNewComponent<Transform>(prefab);
    AddNewComponent<MeshFilter>(prefab).SetSharedMesh(description.mesh);
    MeshRenderer& renderer = AddNewComponent<MeshRenderer>(prefab);
    // The slots are made first, then filled by index, so material i of the description lands in
    // slot i.
    renderer.ResizeMaterials(static_cast<int32_t>(description.materials.size()));
    for (size_t i = 0; i < description.materials.size(); ++i)
        renderer.SetMaterial(description.materials[i], static_cast<int32_t>(i));
    CapsuleCollider& trunk = AddNewComponent<CapsuleCollider>(prefab);
    trunk.SetRadius(description.trunkRadius);
    trunk.SetHeight(description.trunkHeight);
    // Half the height up, so that the capsule stands on the prefab's origin: a height of 2 puts
    // the centre at y = 1.
    trunk.SetCenter({0, description.trunkHeight / 2, 0});
    return prefab;
}

StoredObject& AddTerrainData(DataFile& file, const TerrainDescription& description)
{
    // Declared first so that it is destroyed last, after the terrain and its textures are gone.
    const ScopedBuildDevice device;
    TerrainData& data = *CreateObject<TerrainData>();
    data.Reset();
    data.SetName(description.name);

    // The resolution comes first because `WriteHeights` takes its grid from the heightmap.
    Heightmap& heightmap = data.GetHeightmap();
    if (!heightmap.SetResolution(description.heightmapResolution))
        FailToBuild("the terrain's heightmap resolution is too large");
    heightmap.SetSize(description.size);
    WriteHeights(heightmap, description);
    heightmap.SetDefaultPhysicMaterial(description.physicMaterial);
    data.SetLightmap(description.lightmap);

    WriteSplats(data.GetSplatDatabase(), description);
    WriteDetails(data.GetDetailDatabase(), description);
    WriteTrees(data, description);

    // The alphamaps are assets of their own, which the terrain refers to.
    std::vector<Texture2D*> alphamaps;
    // Pointers are collected here because the list of textures belongs to the terrain, which is
    // destroyed before them. References that resolve to no texture are skipped.
    for (const PPtr<Texture2D>& reference : data.GetSplatDatabase().GetAlphaTextures()) {
        if (Texture2D* alphamap = reference) {
            file.Add(*alphamap);
            alphamaps.push_back(alphamap);
        }
    }
    StoredObject& stored = file.Add(data);
    DestroyObject(&data);
    for (Texture2D* alphamap : alphamaps)
        DestroyObject(alphamap);
    return stored;
}

} // namespace Vorna

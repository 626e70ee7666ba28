/*
 * Keeps the details and trees of a terrain, and turns the detail prototypes into geometry that
 * shares one texture atlas. The detail map is a square of patches: reads and edits clip a
 * rectangle to it and visit the patches it touches, and a patch stores counts only for the layers
 * it lists. After a load, CheckLoadedData has to run before cells are indexed. The loader thread
 * may pack an atlas ahead, which RefreshPrototypes later takes over on the main thread or replaces
 * by packing again. Edits report through Changed.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <array>

namespace Vorna {

namespace {

constexpr int32_t kMinDetailResolution = 16;
/// Detail cells per side at most: beyond it the patches alone would take gigabytes.
constexpr int32_t kMaxDetailResolution = DetailDatabase::kMaxPatchCount * DetailDatabase::kDefaultPatchSamples;
// A cell's count is stored in one byte, so SetLayer clamps to this.
constexpr int32_t kMaxCount = 255;
/// Layer indices are stored as bytes.
constexpr int32_t kMaxLayer = 255;
/// The detail meshes index their vertices with 16 bits.
constexpr size_t kMaxPrototypeVertices = 65536;

constexpr const char* kZeroResolutionError = "Terrain has zero detail resolution";
constexpr const char* kLayerOutOfBoundsError = "Detail index out of bounds in DetailDatabase.SetLayers";
constexpr const char* kEditorOnlyError = "only implemented in editor";

/// The grass quad: a unit-high card standing on its bottom edge, whose foot is dimmer and transparent.
struct QuadVertex {
    Vector3f position;
    Vector2f uv;
    ColorRGBA32 color;
};
constexpr ColorRGBA32 kGrassFoot{160, 160, 160, 0};
constexpr ColorRGBA32 kGrassTop{255, 255, 255, 255};
constexpr std::array<QuadVertex, 4> kGrassQuad{{
    {{-0.5f, 0, 0}, {0, 0}, kGrassFoot},
    {{-0.5f, 1, 0}, {0, 1}, kGrassTop},
    {{0.5f, 1, 0}, {1, 1}, kGrassTop},
    {{0.5f, 0, 0}, {1, 0}, kGrassFoot},
}};
constexpr std::array<uint16_t, 6> kGrassQuadTriangles{0, 1, 2, 3, 2, 0};

bool IsMapLargeEnough(std::span<const int32_t> map, int32_t width, int32_t height)
{
    // Negative sides are refused first, since the casts would turn them into huge ones. With a
    // 64-bit size_t the product cannot wrap: 65536 x 65536 stays 4294967296, where 32 bits would
    // give 0 and let any map pass.
    return width >= 0 && height >= 0 && map.size() >= size_t{static_cast<uint32_t>(width)} * height;
}

} // namespace

template <class Visitor> void DetailPatch::Transfer(Visitor& transfer)
{
    transfer.Transfer(bounds, "bounds");
    transfer.Transfer(layerIndices, "layerIndices");
    // Both arrays hold single bytes and can end at any length. The padding after each is part of
    // the file layout, so reading and writing must agree on it.
    transfer.Align();
    transfer.Transfer(numberOfObjects, "numberOfObjects");
    transfer.Align();
}

template <class Visitor> void DetailPrototype::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor");
    transfer.Transfer(dryColor, "dryColor");
    transfer.Transfer(grayscaleLighting, "grayscaleLighting", MetaFlags::Toggle);
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    // Before the flag existed, a prototype with a prefab always drew the prefab's mesh.
    if (transfer.IsOldVersion(1))
        usePrototypeMesh = InstanceIDToObjectThreadSafe(prototype.GetInstanceID()) != nullptr;
}

template <class Visitor> void TreeInstance::Transfer(Visitor& transfer)
{
    transfer.Transfer(position, "position");
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    transfer.Transfer(color, "color");
    transfer.Transfer(lightmapColor, "lightmapColor");
    transfer.Transfer(index, "index");
}

template <class Visitor> void TreePrototype::Transfer(Visitor& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

// The atlas, its rectangles and the geometry of the prototypes are not saved, but made again in
// each run. What is read is taken as it comes; the sizes are compared in CheckLoadedData.
template <class Visitor> void DetailDatabase::Transfer(Visitor& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeInstances, "m_TreeInstances");
    transfer.Transfer(m_TreePrototypes, "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}

VORNA_INSTANTIATE_TRANSFER(DetailDatabase);

DetailDatabase::DetailDatabase(TerrainData& owner) : m_Owner(owner) {}

DetailDatabase::~DetailDatabase()
{
    // Covers a registered atlas only. One that is still unregistered is deleted by
    // `m_UnregisteredAtlas`, which owns it until RegisterAtlas runs.
    if (m_AtlasInstanceID != 0)
        DestroyObject(FindObject(m_AtlasInstanceID));
}

void DetailDatabase::Changed(TerrainChangedFlags flags)
{
    // The owner becomes dirty even for `None`, which only means that its users are not told.
    m_Owner.SetDirty();
    if (flags != TerrainChangedFlags::None)
        m_Owner.UpdateUsers(flags);
}

// The detail map ---------------------------------------------------------------------------------------------------

void DetailDatabase::CheckLoadedData()
{
    // Both factors come from a file, so the product is taken in 64 bits. Each is also tested by
    // itself, because two negative ones would multiply to a plausible resolution.
    const int64_t resolution = int64_t{m_PatchCount} * m_PatchSamples;
    if (m_PatchCount < 0 || m_PatchCount > kMaxPatchCount || m_PatchSamples <= 0 || resolution > kMaxDetailResolution ||
        m_Patches.size() != static_cast<size_t>(int64_t{m_PatchCount} * m_PatchCount)) {
        LogError("The detail map of terrain '" + m_Owner.GetName() +
                     "' does not match its size, and is left without details.",
                 &m_Owner);
        // With no patches, FindPatch finds nothing and the layer functions stop at
        // CheckDetailResolution, so the mismatched data is never indexed.
        ResetPatches(0, kDefaultPatchSamples);
        return;
    }
    // Every listed layer owns one block of this many counts, in the order of `layerIndices`. With
    // 16 samples a side, three layers need 3 * 256 = 768 counts.
    const size_t cells = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    bool damaged = false;
    for (DetailPatch& patch : m_Patches) {
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * cells)
            continue;
        // Both arrays are emptied together to keep one block per layer. The other patches keep
        // their details.
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        damaged = true;
    }
    // Reported once, however many patches were emptied.
    if (damaged)
        LogError("Detail patches of terrain '" + m_Owner.GetName() +
                     "' hold counts that do not match their layers, and are left empty.",
                 &m_Owner);
}

void DetailDatabase::ResetPatches(int32_t patchCount, int32_t patchSamples)
{
    m_PatchCount = patchCount;
    m_PatchSamples = patchSamples;
    // Without the clear, patches within the new size would survive the resize, with counts laid
    // out for the old number of samples.
    m_Patches.clear();
    m_Patches.resize(static_cast<size_t>(patchCount) * static_cast<size_t>(patchCount));
}

void DetailDatabase::Init(int32_t resolution)
{
    m_DetailPrototypes.clear();
    SetDetailResolution(resolution);
}

void DetailDatabase::SetDetailResolution(int32_t resolution)
{
    const int32_t requested = std::max(resolution, kMinDetailResolution);
    // A whole number of detail cells to each heightmap cell.
    const int32_t heightmapCells = std::max(m_Owner.GetHeightmap().GetWidth() - 1, 1);
    // A heightmap 513 wide has 512 cells. A request for 1000 gives 1.95, rounded to 2 per cell and
    // so 1024 in all; a request for 100 rounds to 0, is raised to 1, and gives 512.
    const int32_t perCell =
        std::max(RoundfToInt(static_cast<float>(requested) / static_cast<float>(heightmapCells)), 1);
    const int64_t rounded = int64_t{heightmapCells} * perCell;
    // Tested before anything is changed, so a refused request leaves the map as it was.
    if (rounded > kMaxDetailResolution) {
        LogError("A detail resolution of " + std::to_string(resolution) + " is too large; the largest is " +
                     std::to_string(kMaxDetailResolution) + ".",
                 &m_Owner);
        return;
    }
    // An accepted request drops all painted details, even when the resolution stays the same.
    ResetPatches(static_cast<int32_t>(rounded) / kDefaultPatchSamples, kDefaultPatchSamples);
    Changed(TerrainChangedFlags::None);
}

bool DetailDatabase::IsPatchEmpty(int32_t x, int32_t y) const
{
    const DetailPatch* patch = FindPatch(x, y);
    // A position off the map counts as empty. A patch that lists a layer does not, even if all its
    // counts are zero.
    return !patch || patch->layerIndices.empty();
}

bool DetailDatabase::IsPatchDirty(int32_t x, int32_t y) const
{
    const DetailPatch* patch = FindPatch(x, y);
    return patch && patch->dirty;
}

const DetailPatch* DetailDatabase::FindPatch(int32_t x, int32_t y) const
{
    // Each coordinate needs its own test: an x past the end would otherwise land in the next row
    // of patches. The pointer is good only until the patches are reset.
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
        return nullptr;
    return &m_Patches[static_cast<size_t>(y) * m_PatchCount + x];
}

void DetailDatabase::ResetDirtyDetails()
{
    // SetLayer sets the mark when a stored count changes, and it stays until this call.
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

/// The part of a rectangle that lies on the detail map, in detail positions, end exclusive.
struct DetailDatabase::CellRange {
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    // A rectangle wholly off the map is clipped to equal ends, and a negative size gives equal or
    // reversed ones; both must visit nothing.
    bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
};

DetailDatabase::CellRange DetailDatabase::ClipToMap(int32_t xBase, int32_t yBase, int32_t width, int32_t height) const
{
    const int64_t resolution = GetResolution();
    auto clip = [resolution](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, resolution)); };
    // The ends are added in 64 bits, so a large base and size cannot wrap. On a map of 1024, base
    // 1000 with width 100 becomes 1000..1024, and base -10 with width 30 becomes 0..20.
    return {clip(xBase), clip(int64_t{xBase} + width), clip(yBase), clip(int64_t{yBase} + height)};
}

// Calls `visit` once per touched patch, row by row, with the map position of the patch's first
// cell and the touched cells counted from there. Readers pass const patches, SetLayer changeable
// ones.
template <class PatchType, class Visit>
void DetailDatabase::ForEachPatchIn(const CellRange& range, std::span<PatchType> patches, const Visit& visit) const
{
    if (range.IsEmpty())
        return;
    const int32_t samples = m_PatchSamples;
    // With 16 samples, the range 10..40 visits patches 0 to 2 with cells 10..16, 0..16 and 0..8.
    // The end is exclusive, so the last patch comes from the end minus one; a range that stops at
    // the map's edge would otherwise reach past the patches.
    for (int32_t py = range.y0 / samples; py <= (range.y1 - 1) / samples; ++py) {
        for (int32_t px = range.x0 / samples; px <= (range.x1 - 1) / samples; ++px) {
            const CellRange cells{std::max(range.x0 - px * samples, 0), std::min(range.x1 - px * samples, samples),
                                  std::max(range.y0 - py * samples, 0), std::min(range.y1 - py * samples, samples)};
            visit(patches[static_cast<size_t>(py) * m_PatchCount + px], px * samples, py * samples, cells);
        }
    }
}

bool DetailDatabase::CheckDetailResolution() const
{
    // Without patches every rectangle would be clipped to nothing, and the caller would get no
    // sign of why nothing happened.
    if (m_PatchCount > 0)
        return true;
    LogError(kZeroResolutionError, &m_Owner);
    return false;
}

// Looks at whole patches, not cells: a layer counts when a touched patch lists it, even if the
// rectangle itself has none of its plants. The result can be larger than `layers`, so an empty
// span serves to ask for the size needed.
int32_t DetailDatabase::GetSupportedLayers(int32_t xBase, int32_t yBase, int32_t width, int32_t height,
                                           std::span<int32_t> layers) const
{
    if (!CheckDetailResolution())
        return 0;
    std::vector<bool> present(m_DetailPrototypes.size(), false);
    ForEachPatchIn(ClipToMap(xBase, yBase, width, height), std::span<const DetailPatch>(m_Patches),
                   [&](const DetailPatch& patch, int32_t, int32_t, const CellRange&) {
                       // Replacing the prototypes leaves the patches alone, so a patch can list a
                       // layer beyond the present prototypes; such layers are passed over.
                       for (const uint8_t layer : patch.layerIndices)
                           if (layer < present.size())
                               present[layer] = true;
                   });
    int32_t count = 0;
    for (size_t layer = 0; layer < present.size(); ++layer) {
        if (!present[layer])
            continue;
        // Layers that no longer fit are counted but not written. Those written are in ascending
        // order.
        if (static_cast<size_t>(count) < layers.size())
            layers[static_cast<size_t>(count)] = static_cast<int32_t>(layer);
        ++count;
    }
    return count;
}

// Writes only the cells of patches that list the layer. Cells off the map or in other patches keep
// what `map` held, so a caller who wants zero there has to fill it first.
void DetailDatabase::GetLayer(int32_t xBase, int32_t yBase, int32_t width, int32_t height, int32_t layer,
                              std::span<int32_t> map) const
{
    if (!CheckDetailResolution())
        return;
    if (!IsMapLargeEnough(map, width, height)) {
        LogError("The detail map is smaller than its rectangle.", &m_Owner);
        return;
    }
    const size_t cellsPerLayer = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    ForEachPatchIn(ClipToMap(xBase, yBase, width, height), std::span<const DetailPatch>(m_Patches),
                   [&](const DetailPatch& patch, int32_t patchX, int32_t patchY, const CellRange& cells) {
                       for (size_t k = 0; k < patch.layerIndices.size(); ++k) {
                           if (patch.layerIndices[k] != layer)
                               continue;
                           // The block goes by the layer's place in the patch, not by its number:
                           // in a patch that lists layers 4 and 1, the counts of layer 1 are the
                           // second block.
                           const uint8_t* counts = &patch.numberOfObjects[k * cellsPerLayer];
                           // `map` is indexed by the unclipped rectangle, `counts` by the patch.
                           // With 16 samples and a rectangle that starts at x 10, cell 3 of the
                           // second patch goes to column 16 + 3 - 10 = 9.
                           for (int32_t ly = cells.y0; ly < cells.y1; ++ly)
                               for (int32_t lx = cells.x0; lx < cells.x1; ++lx)
                                   map[static_cast<size_t>(patchY + ly - yBase) * width + (patchX + lx - xBase)] =
                                       counts[ly * m_PatchSamples + lx];
                       }
                   });
}

void DetailDatabase::SetLayer(int32_t xBase, int32_t yBase, int32_t width, int32_t height, int32_t layer,
                              std::span<const int32_t> map)
{
    // The limit of a byte matters as much as the number of prototypes: layer 256 would be stored
    // as 0 and paint over another layer.
    if (layer < 0 || layer > kMaxLayer || static_cast<size_t>(layer) >= m_DetailPrototypes.size()) {
        LogError(kLayerOutOfBoundsError, &m_Owner);
        return;
    }
    if (!CheckDetailResolution())
        return;
    if (!IsMapLargeEnough(map, width, height)) {
        LogError("The detail map is smaller than its rectangle.", &m_Owner);
        return;
    }
    const size_t cellsPerLayer = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    ForEachPatchIn(ClipToMap(xBase, yBase, width, height), std::span<DetailPatch>(m_Patches),
                   [&](DetailPatch& patch, int32_t patchX, int32_t patchY, const CellRange& cells) {
                       auto found = std::ranges::find(patch.layerIndices, static_cast<uint8_t>(layer));
                       // Taken before the `push_back`, which may move the array and leave `found`
                       // dangling. For a new layer it equals the old size, which is the place that
                       // the pushed entry gets.
                       const size_t k = static_cast<size_t>(found - patch.layerIndices.begin());
                       if (found == patch.layerIndices.end()) {
                           patch.layerIndices.push_back(static_cast<uint8_t>(layer));
                           // The new block starts at zero, so cells of the patch outside the
                           // rectangle hold no plants.
                           patch.numberOfObjects.resize(patch.numberOfObjects.size() + cellsPerLayer, 0);
                       }
                       // Must follow the resize, which can move the counts.
                       uint8_t* counts = &patch.numberOfObjects[k * cellsPerLayer];
                       for (int32_t ly = cells.y0; ly < cells.y1; ++ly) {
                           for (int32_t lx = cells.x0; lx < cells.x1; ++lx) {
                               const int32_t value =
                                   map[static_cast<size_t>(patchY + ly - yBase) * width + (patchX + lx - xBase)];
                               // 300 is stored as 255 and -5 as 0; a bare cast would make 44 and
                               // 251 of them.
                               const auto count = static_cast<uint8_t>(Clamp(value, 0, kMaxCount));
                               uint8_t& stored = counts[ly * m_PatchSamples + lx];
                               // Painting the same values again leaves the patch unmarked.
                               if (stored != count) {
                                   stored = count;
                                   patch.dirty = true;
                               }
                           }
                       }
                   });
    // Users are told even when no count changed; the marks on the patches tell what did.
    Changed(TerrainChangedFlags::TreesOrDetailsChanged);
}

// Detail prototypes and the plant atlas ----------------------------------------------------------------------------

void DetailDatabase::SetDetailPrototypes(std::vector<DetailPrototype> prototypes)
{
    // Patches refer to prototypes by index, so a new order changes what the painted counts stand
    // for.
    m_DetailPrototypes = std::move(prototypes);
    // Comes before the notification, so that users who react to it find geometry that belongs to
    // the new list.
    RefreshPrototypes();
    Changed(TerrainChangedFlags::PrototypesChanged);
}

void DetailDatabase::RemoveDetailPrototype(int32_t)
{
    LogError(kEditorOnlyError, &m_Owner);
}

namespace {

/// The geometry of a prefab's mesh, when the prefab has one renderer with one material and a mesh to draw. Also
/// gives the material's main texture, when it is a 2D one.
bool ExtractPrefabMesh(DetailPrototype& prototype, Texture2D*& texture)
{
    const GameObject* prefab = prototype.prototype;
    if (!prefab)
        return false;
    const Renderer* renderer = prefab->QueryComponent<Renderer>();
    if (!renderer || renderer->GetMaterialCount() != 1)
        return false;
    const Material* material = renderer->GetMaterial(0);
    const MeshFilter* filter = prefab->QueryComponent<MeshFilter>();
    if (!material || !filter)
        return false;
    const Mesh* mesh = filter->GetSharedMesh();
    if (!mesh)
        return false;
    const std::vector<uint32_t> triangles = mesh->GetTriangles();
    const size_t vertexCount = mesh->GetVertices().size();
    // Texture coordinates are required, as they are what gets mapped into the atlas. Exactly 65536
    // vertices still pass, since their last index is 65535. All tests come before the first write
    // to the prototype.
    if (vertexCount == 0 || vertexCount > kMaxPrototypeVertices || mesh->GetUV().size() != vertexCount ||
        triangles.empty())
        return false;

    prototype.vertices.assign(mesh->GetVertices().begin(), mesh->GetVertices().end());
    prototype.uvs.assign(mesh->GetUV().begin(), mesh->GetUV().end());
    // White colors, and below them upward normals, stand in for arrays that are absent or of
    // another length, so every array has one entry per vertex.
    if (mesh->GetColors().size() == vertexCount)
        prototype.colors.assign(mesh->GetColors().begin(), mesh->GetColors().end());
    else
        prototype.colors.assign(vertexCount, ColorRGBA32(255, 255, 255, 255));
    if (mesh->GetNormals().size() == vertexCount)
        prototype.normals.assign(mesh->GetNormals().begin(), mesh->GetNormals().end());
    else
        prototype.normals.assign(vertexCount, Vector3f(0, 1, 0));
    prototype.triangles.assign(triangles.begin(), triangles.end());

    static const FastPropertyName kMainTex("_MainTex");
    // Null for a texture of another kind. The prototype still counts as usable then, and keeps its
    // geometry.
    texture = dynamic_pptr_cast<Texture2D*>(material->GetTexture(kMainTex));
    return true;
}

bool ExtractGrassQuad(DetailPrototype& prototype, Texture2D*& texture)
{
    Object* grassTexture = prototype.prototypeTexture;
    if (!grassTexture)
        return false;
    // Appends to the arrays, so they have to be empty on entry; ExtractPrototypeMeshes clears them
    // first.
    for (const QuadVertex& vertex : kGrassQuad) {
        prototype.vertices.push_back(vertex.position);
        prototype.normals.emplace_back(0, 1, 0);
        prototype.uvs.push_back(vertex.uv);
        prototype.colors.push_back(vertex.color);
    }
    prototype.triangles.assign(kGrassQuadTriangles.begin(), kGrassQuadTriangles.end());
    texture = dynamic_pptr_cast<Texture2D*>(grassTexture);
    return true;
}

void ClearGeometry(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.normals.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

} // namespace

void DetailDatabase::ExtractPrototypeMeshes(std::vector<Texture2D*>& atlasTextures)
{
    // One slot per prototype, null where there is no texture, so that rectangles packed from this
    // list match the prototypes by index.
    atlasTextures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i) {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        ClearGeometry(prototype);
        const bool usable = prototype.usePrototypeMesh ? ExtractPrefabMesh(prototype, atlasTextures[i])
                                                       : ExtractGrassQuad(prototype, atlasTextures[i]);
        if (!usable) {
            // An unusable prototype keeps its place with no geometry. Removing it would shift the
            // indices that the painted layers use.
            ClearGeometry(prototype);
            atlasTextures[i] = nullptr;
        }
    }
}

// Changes the coordinates in place, so it may run only once for each extraction; a second run
// would shrink them into the rectangle again.
void DetailDatabase::MapUVsIntoAtlas(std::span<const Rectf> rectangles)
{
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < rectangles.size(); ++i) {
        const Rectf& rect = rectangles[i];
        // In a rectangle with x 0.25 and width 0.5, u = 0 becomes 0.25 and u = 1 becomes 0.75.
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = {rect.x + uv.x * rect.width, rect.y + uv.y * rect.height};
    }
}

Texture2D* DetailDatabase::GetAtlasTexture() const
{
    // A registered atlas is looked up by its ID at each call, and no pointer to it is kept. When
    // there is no atlas of either kind the result is null, which makes RefreshPrototypes create
    // one.
    if (m_AtlasInstanceID != 0)
        return dynamic_pptr_cast<Texture2D*>(FindObject(m_AtlasInstanceID));
    return m_UnregisteredAtlas.get();
}

void DetailDatabase::RegisterAtlas(Texture2D& atlas)
{
    // From here on the atlas is found and destroyed by its ID, so the owning pointer has to let
    // go, or the texture would be deleted twice.
    if (atlas.GetInstanceID() == 0) {
        AssignNewInstanceID(atlas);
        (void)m_UnregisteredAtlas.release();
    }
    m_AtlasInstanceID = atlas.GetInstanceID();
    atlas.SetHideFlags(HideFlags::HideAndDontSave);
    // Keeps filtering at the atlas border from mixing in texels of the opposite side.
    atlas.SetWrapMode(TextureWrapMode::Clamp);
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> atlasTextures;
    ExtractPrototypeMeshes(atlasTextures);
    m_AtlasSources.assign(atlasTextures.begin(), atlasTextures.end());

    Texture2D* atlas = GetAtlasTexture();
    // The loader thread packed the atlas with one rectangle per stored texture. That is one per prototype only when
    // the counts agree; otherwise it is packed again here.
    const bool packedWhileLoading = atlas && atlas->GetInstanceID() == 0;
    if (packedWhileLoading && m_AtlasRectangles.size() == m_DetailPrototypes.size()) {
        // Gives the atlas an instance ID, so the test for an unregistered one has to be made
        // before this.
        RegisterAtlas(*atlas);
        MapUVsIntoAtlas(m_AtlasRectangles);
        // Packed with its mipmaps, but not yet handed to the device.
        atlas->ApplyNoMipMaps();
    } else {
        if (!atlas) {
            atlas = CreateObject<Texture2D>();
            m_AtlasInstanceID = atlas->GetInstanceID();
            atlas->InitTexture(2, 2, TextureFormat::ARGB32, TextureInitFlags::MipMaps, 1);
        }
        RegisterAtlas(*atlas);
        // If packing fails, the coordinates stay as extracted and the former rectangles are kept.
        if (std::optional<std::vector<Rectf>> rectangles =
                PackTextureAtlas(*atlas, atlasTextures, kMaxAtlasSize, 0, AtlasUpload::Yes)) {
            m_AtlasRectangles = std::move(*rectangles);
            MapUVsIntoAtlas(m_AtlasRectangles);
        }
    }
    // Cleared after a failed packing too, so UpdateDetailPrototypesIfDirty does not try the same
    // textures again on every call.
    m_PrototypesDirty = false;
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::CreateAtlasFromPreloadData()
{
    // Only the fields that loading filled: the instance id map is the main thread's.
    if (m_PreloadTextureAtlasData.empty() || m_AtlasInstanceID != 0 || m_UnregisteredAtlas)
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData) {
        Texture2D* texture = dynamic_pptr_cast<Texture2D*>(InstanceIDToObjectThreadSafe(reference.GetInstanceID()));
        // One missing texture gives up the whole attempt, since a gap would shift the rectangles
        // that follow. RefreshPrototypes then packs on the main thread.
        if (!texture)
            return;
        textures.push_back(texture);
    }
    // Without registration the texture keeps the instance ID 0, by which RefreshPrototypes knows
    // an atlas packed while loading. The owning pointer deletes it if packing fails.
    UnregisteredTexture atlas(CreateObject<Texture2D>(ObjectCreationMode::CreateUnregistered));
    std::optional<std::vector<Rectf>> rectangles =
        PackTextureAtlas(*atlas, textures, kMaxAtlasSize, 0, AtlasUpload::No);
    if (!rectangles)
        return;
    // Both members are set only after success, so an unregistered atlas never comes without its
    // rectangles.
    m_AtlasRectangles = std::move(*rectangles);
    m_UnregisteredAtlas = std::move(atlas);
}

void DetailDatabase::SetPreloadTextureAtlasData(std::vector<PPtr<Texture2D>> textures)
{
    // Matters for the next load only; the present atlas stays in use.
    m_PreloadTextureAtlasData = std::move(textures);
    Changed(TerrainChangedFlags::None);
}

void DetailDatabase::DeleteUnregistered::operator()(Texture2D* texture) const
{
    // Reached only by an atlas that was never registered, as RegisterAtlas takes the texture out
    // of its pointer.
    DeleteObjectInternal(texture);
}

// Waving grass -----------------------------------------------------------------------------------------------------

void DetailDatabase::SetWavingGrassTint(const ColorRGBA& tint)
{
    m_WavingGrassTint = tint;
    // The four grass setters pass `None`: the value is saved with the terrain, but its users are
    // not told.
    Changed(TerrainChangedFlags::None);
}

void DetailDatabase::SetWavingGrassStrength(float strength)
{
    m_WavingGrassStrength = strength;
    Changed(TerrainChangedFlags::None);
}

void DetailDatabase::SetWavingGrassAmount(float amount)
{
    m_WavingGrassAmount = amount;
    Changed(TerrainChangedFlags::None);
}

void DetailDatabase::SetWavingGrassSpeed(float speed)
{
    m_WavingGrassSpeed = speed;
    Changed(TerrainChangedFlags::None);
}

// Trees ------------------------------------------------------------------------------------------------------------

void DetailDatabase::SetTreePrototypes(std::vector<TreePrototype> prototypes)
{
    m_TreePrototypes = std::move(prototypes);
    // The indices are brought into the new list before the users hear of it.
    ValidateTreeInstances();
    Changed(TerrainChangedFlags::PrototypesChanged);
}

void DetailDatabase::RemoveTreePrototype(int32_t)
{
    LogError(kEditorOnlyError, &m_Owner);
}

void DetailDatabase::ValidateTreeInstances()
{
    // Signed before the subtraction, so an empty list gives -1 and not a huge number. With three
    // prototypes this is 2, and a tree with index 7 becomes one of the last kind instead of being
    // removed.
    const int32_t last = static_cast<int32_t>(m_TreePrototypes.size()) - 1;
    for (TreeInstance& tree : m_TreeInstances) {
        tree.position = {Clamp01(tree.position.x), Clamp01(tree.position.y), Clamp01(tree.position.z)};
        // With no prototypes at all this leaves -1, which the trees' users read as a missing prototype.
        tree.index = tree.index < 0 ? 0 : std::min(tree.index, last);
    }
}

void DetailDatabase::ValidateTreeInstancesAndNotify()
{
    // SetTreePrototypes calls the plain validation instead, because it sends a flag of its own and
    // would otherwise notify the users twice.
    ValidateTreeInstances();
    Changed(TerrainChangedFlags::TreesOrDetailsChanged);
}

} // namespace Vorna

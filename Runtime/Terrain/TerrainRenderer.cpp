/*
 * Selects, balances and draws the patches of a terrain quadtree kept in one flat array. Two states
 * on each node carry the work: the first two render steps write `selection`, and the third
 * compares it with `meshState`, left by the previous drawing, to build, keep or destroy meshes.
 * Neighbour lookups cross into linked tiles, so balancing one tile may rewrite another's
 * selection, using the camera values that the other tile stored in its own first step. Each step
 * checks that the nodes still fit the heightmap, and drops the meshes and gives up when they do
 * not.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// A query needs at most one step across x and one across z; more can only come from links that run in a circle.
constexpr int32_t kMostNeighborSteps = 4;

constexpr std::array kDirections = {TerrainNeighbor::Left, TerrainNeighbor::Right, TerrainNeighbor::Top,
                                    TerrainNeighbor::Bottom};

struct Offset {
    int32_t x, y;
};
// Indexed by the `TerrainNeighbor` values, so the entries must keep that order. Here y counts
// patches along world z, which is why Top is (0, 1).
constexpr std::array<Offset, 4> kDirectionOffsets = {{{-1, 0}, {1, 0}, {0, 1}, {0, -1}}};

/// The mask bit of the patch edge that faces a direction; the values coincide with the edge bits.
uint32_t GetEdgeBit(TerrainNeighbor direction)
{
    // Top has the value 2, so its bit is 1 << 2 = 4, the same as `kPatchEdgeHighZ`.
    return 1u << static_cast<uint32_t>(direction);
}

// The number of patches along one side of a tile. Each level up halves it: with `levels` 3, level
// 0 has 8 and the root at level 3 has 1. `level` must not exceed `levels`, or the shift count
// turns negative.
int32_t GetSide(int32_t levels, int32_t level)
{
    return 1 << (levels - level);
}

AABB MoveBy(AABB bounds, const Vector3f& offset)
{
    // Tiles are only shifted, not turned or scaled, so the extent is the same in tile and world
    // space.
    bounds.m_Center += offset;
    return bounds;
}

/// Every renderer alive, so that one that goes can be unlinked from all that name it, including those that it does not
/// name itself.
std::vector<TerrainRenderer*>& GetLiveRenderers()
{
    static std::vector<TerrainRenderer*> renderers;
    return renderers;
}

} // namespace

PatchMesh& PatchMesh::operator=(PatchMesh&& other) noexcept
{
    // The mesh held is destroyed before the new one is taken, so assigning a holder to itself must
    // be skipped. The exchange empties `other`, whose destructor would otherwise destroy the mesh
    // that now belongs here.
    if (this != &other) {
        Reset();
        m_Mesh = std::exchange(other.m_Mesh, {});
    }
    return *this;
}

void PatchMesh::Reset(Mesh* mesh)
{
    // Scene clean-up spares the patch meshes, but the end of the game destroys every object.
    DestroyObject(Get());
    m_Mesh = mesh;
}

// Without data no nodes are built: `m_Levels` stays -1 and the node list empty, so the render
// steps draw nothing until `ReloadAll` finds data.
TerrainRenderer::TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position)
    : m_TerrainData(terrainData), m_Position(position)
{
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    if (const TerrainData* data = m_TerrainData)
        BuildNodes(data->GetHeightmap());
    GetLiveRenderers().push_back(this);
}

TerrainRenderer::~TerrainRenderer()
{
    std::vector<TerrainRenderer*>& live = GetLiveRenderers();
    std::erase(live, this);
    for (TerrainRenderer* other : live)
        std::ranges::replace(other->m_Neighbors, this, nullptr);
    DropAllMeshes();
    m_SplatMaterials->Cleanup();
}

void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                                   TerrainRenderer* bottom)
{
    // The parameters arrive as left, top, right, bottom but are stored in the order of the
    // `TerrainNeighbor` values that index the array. Only this tile's links change; a lookup
    // starting from the other tile uses that tile's own links.
    m_Neighbors = {left, right, top, bottom};
}

// The nodes.

void TerrainRenderer::BuildNodes(const Heightmap& heightmap)
{
    m_Levels = heightmap.GetLevels();
    m_BuiltTerrainDataID = m_TerrainData.GetInstanceID();
    // Clearing before resizing destroys the old nodes together with their meshes, so every node
    // starts with default states and no mesh.
    m_Nodes.clear();
    m_Nodes.resize(static_cast<size_t>(heightmap.GetTotalPatchCount()));
    for (int32_t level = 0; level <= m_Levels; ++level) {
        const int32_t side = GetSide(m_Levels, level);
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x) {
                TerrainPatchNode& node = m_Nodes[GetNodeIndex(x, y, level)];
                node.x = x;
                node.y = y;
                node.level = level;
                node.error = heightmap.GetMaximumHeightError(x, y, level);
                node.bounds = MoveBy(heightmap.GetPatchBounds(x, y, level), m_Position);
            }
        }
    }
}

// Identity, level count and patch count must all match, because node indices and heightmap queries
// both depend on them. It changes nothing, so `FindNode` can test a linked tile without dropping
// that tile's meshes.
Heightmap* TerrainRenderer::FindBuiltHeightmap() const
{
    TerrainData* data = m_TerrainData;
    if (data && m_TerrainData.GetInstanceID() == m_BuiltTerrainDataID && data->GetHeightmap().GetLevels() == m_Levels &&
        static_cast<size_t>(data->GetHeightmap().GetTotalPatchCount()) == m_Nodes.size() && !m_Nodes.empty())
        return &data->GetHeightmap();
    return nullptr;
}

Heightmap* TerrainRenderer::GetBuiltHeightmap()
{
    Heightmap* heightmap = FindBuiltHeightmap();
    if (!heightmap)
        DropAllMeshes();
    return heightmap;
}

void TerrainRenderer::ReloadPrecomputedError()
{
    if (const Heightmap* heightmap = GetBuiltHeightmap()) {
        for (TerrainPatchNode& node : m_Nodes)
            node.error = heightmap->GetMaximumHeightError(node.x, node.y, node.level);
    }
}

void TerrainRenderer::ReloadBounds()
{
    if (const Heightmap* heightmap = GetBuiltHeightmap()) {
        for (TerrainPatchNode& node : m_Nodes)
            node.bounds = MoveBy(heightmap->GetPatchBounds(node.x, node.y, node.level), m_Position);
    }
}

void TerrainRenderer::ReloadAll()
{
    DropAllMeshes();
    // The materials were made for the data known at that time, which `SetTerrainData` may have
    // replaced since, so they are cleaned up and made again.
    m_SplatMaterials->Cleanup();
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    if (const TerrainData* data = m_TerrainData) {
        BuildNodes(data->GetHeightmap());
    } else {
        m_Nodes.clear();
        // With -1, `FindNode` rejects every level before it could index the empty node list.
        m_Levels = -1;
        m_BuiltTerrainDataID = 0;
    }
}

// Clears the selection as well, so that `RenderStep3` draws nothing until patches have been
// selected again. `cachedEdgeMask` may stay as it is, since `BuildPatchMesh` sets it along with
// the next mesh.
void TerrainRenderer::DropAllMeshes()
{
    for (TerrainPatchNode& node : m_Nodes) {
        node.mesh.Reset();
        node.selection = PatchState::None;
        node.meshState = PatchState::None;
    }
}

// Skips all finer levels, then counts row by row. With `m_Levels` 2, level 0 takes indices 0 to
// 15, level 1 takes 16 to 19 and the root is 20; patch (1, 0) of level 1 is 16 + 0 * 2 + 1 = 17.
int32_t TerrainRenderer::GetNodeIndex(int32_t x, int32_t y, int32_t level) const
{
    int32_t offset = 0;
    for (int32_t finer = 0; finer < level; ++finer)
        offset += 1 << (2 * (m_Levels - finer));
    return offset + y * GetSide(m_Levels, level) + x;
}

// Follows the links to the tile that holds (x, y), translating the coordinate at each crossing:
// with 4 patches a side, x = -1 becomes x = 3 in the left tile. Only -1 and `side` lead across, so
// callers may step just one patch outside. The result points into the owner's node list and lasts
// until that list is rebuilt.
TerrainPatchNode* TerrainRenderer::FindNode(int32_t x, int32_t y, int32_t level, TerrainRenderer** owner)
{
    if (level < 0)
        return nullptr;
    TerrainRenderer* renderer = this;
    for (int32_t step = 0; step <= kMostNeighborSteps; ++step) {
        // Also ends the search for a parent of the root, and for any node of a tile without data,
        // whose level count is -1.
        if (level > renderer->m_Levels)
            return nullptr;
        const int32_t side = GetSide(renderer->m_Levels, level);
        if (x >= 0 && x < side && y >= 0 && y < side) {
            if (owner)
                *owner = renderer;
            return &renderer->m_Nodes[renderer->GetNodeIndex(x, y, level)];
        }
        if (x == -1 && renderer->GetNeighbor(TerrainNeighbor::Left)) {
            renderer = renderer->GetNeighbor(TerrainNeighbor::Left);
            x = side - 1;
        } else if (x == side && renderer->GetNeighbor(TerrainNeighbor::Right)) {
            renderer = renderer->GetNeighbor(TerrainNeighbor::Right);
            x = 0;
        } else if (y == side && renderer->GetNeighbor(TerrainNeighbor::Top)) {
            renderer = renderer->GetNeighbor(TerrainNeighbor::Top);
            y = 0;
        } else if (y == -1 && renderer->GetNeighbor(TerrainNeighbor::Bottom)) {
            renderer = renderer->GetNeighbor(TerrainNeighbor::Bottom);
            y = side - 1;
        } else {
            return nullptr;
        }
        // A tile whose nodes no longer match its data counts as no tile until it is reloaded.
        if (!renderer->FindBuiltHeightmap())
            return nullptr;
    }
    return nullptr;
}

TerrainPatchNode* TerrainRenderer::FindNeighborNode(const TerrainPatchNode& node, TerrainNeighbor direction,
                                                    TerrainRenderer** owner)
{
    const Offset offset = kDirectionOffsets[static_cast<size_t>(direction)];
    return FindNode(node.x + offset.x, node.y + offset.y, node.level, owner);
}

// `child` runs from 0 to 3, its low bit choosing x and its high bit y: child 3 of patch (1, 2) is
// (3, 5) one level finer. The node must be above level 0.
TerrainPatchNode& TerrainRenderer::GetChild(const TerrainPatchNode& node, int32_t child)
{
    return m_Nodes[GetNodeIndex(2 * node.x + child % 2, 2 * node.y + child / 2, node.level - 1)];
}

// Clears the nodes below this one, not the node itself. It can stop at an unselected child because
// nothing below such a child is selected or split either.
void TerrainRenderer::ResetSubtreeState(TerrainPatchNode& node)
{
    if (node.level == 0)
        return;
    for (int32_t child = 0; child < 4; ++child) {
        TerrainPatchNode& childNode = GetChild(node, child);
        if (childNode.selection != PatchState::None) {
            childNode.selection = PatchState::None;
            ResetSubtreeState(childNode);
        }
    }
}

// Selecting the patches.

void TerrainRenderer::RenderStep1(const Camera& camera, TerrainLightingMode lighting, int32_t finestLevel,
                                  float pixelError, float baseMapDistance)
{
    VORNA_PROFILE("Terrain.SelectPatches", Render);
    const float nearClip = camera.GetNear();
    const float halfFieldOfView = camera.GetFieldOfView() * kPi / 360.0f;
    // The near distance cancels out, leaving height / (2 * pixelError * tan(half angle)). With a
    // 90 degree field of view, 1000 pixels of height and 5 pixels allowed, the scale is 100, so an
    // error of 0.5 units is acceptable beyond a distance of 50.
    m_LodScale = (nearClip / std::abs(nearClip * std::tan(halfFieldOfView))) /
                 (2.0f * pixelError / camera.GetPixelRect().height);

    // Existing meshes hold vertices filled with or without normals, so a change of this flag
    // forces all of them to be rebuilt.
    const bool hasNormals =
        lighting != TerrainLightingMode::Lightmap || camera.GetDepthTextureMode() == DepthTextureMode::DepthNormals;
    if (lighting != m_LightingMode || hasNormals != m_HasNormals) {
        m_LightingMode = lighting;
        m_HasNormals = hasNormals;
        DropAllMeshes();
    }

    m_CameraPosition = camera.GetPosition();
    m_SqrBaseMapDistance = baseMapDistance * baseMapDistance;
    if (!GetBuiltHeightmap())
        return;
    // The root lies at `m_Levels`, so after the clamp the descent in `SelectNode` is certain to
    // meet this level and end.
    m_FinestLevel = std::clamp(finestLevel, 0, m_Levels);
    SelectNode(GetRoot());
}

void TerrainRenderer::SelectNode(TerrainPatchNode& node)
{
    const float sqrDistance = CalculateSqrDistance(m_CameraPosition, node.bounds);
    const float projectedError = m_LodScale * node.error;
    // Both sides are squared to avoid a root. An infinite error or a zero distance never passes
    // the test, so such a patch is split down to the finest level.
    if (projectedError * projectedError < sqrDistance || node.level == m_FinestLevel) {
        node.selection = PatchState::Selected;
        node.isNear = sqrDistance < m_SqrBaseMapDistance;
        ResetSubtreeState(node);
        return;
    }
    node.selection = PatchState::Split;
    for (int32_t child = 0; child < 4; ++child)
        SelectNode(GetChild(node, child));
}

// Keeping neighbours within one level of each other.

void TerrainRenderer::RenderStep2()
{
    VORNA_PROFILE("Terrain.FixLevelDifferences", Render);
    if (GetBuiltHeightmap())
        FixLevelDifferences(GetRoot());
}

void TerrainRenderer::FixLevelDifferences(TerrainPatchNode& node)
{
    if (node.selection == PatchState::Split) {
        for (int32_t child = 0; child < 4; ++child)
            FixLevelDifferences(GetChild(node, child));
        return;
    }
    // Only selected patches look outwards. Where a neighbour is split, its finer patches make the
    // same check from their side.
    if (node.selection != PatchState::Selected)
        return;
    for (const TerrainNeighbor direction : kDirections) {
        TerrainRenderer* owner = nullptr;
        const TerrainPatchNode* neighbor = FindNeighborNode(node, direction, &owner);
        if (!neighbor || neighbor->selection != PatchState::None)
            continue;
        // The neighbour lies under a coarser selected patch. When that is its parent, the strips can stitch the
        // edge; anything coarser must be split down to the parent.
        TerrainPatchNode* parent = owner->FindNode(neighbor->x / 2, neighbor->y / 2, neighbor->level + 1);
        if (parent && parent->selection == PatchState::None)
            owner->ForceSplit(*parent);
    }
}

// Makes this node selected by splitting whatever covers it. If a level 3 patch is selected and a
// level 1 node is asked for, the call first recurses to split level 3 into four level 2 patches,
// then splits the level 2 parent into four level 1 patches.
void TerrainRenderer::ForceSplit(TerrainPatchNode& node)
{
    // At the root with nothing selected, as in a tile that skipped the selection for this camera.
    if (node.level >= m_Levels)
        return;
    TerrainPatchNode& parent = m_Nodes[GetNodeIndex(node.x / 2, node.y / 2, node.level + 1)];
    if (parent.selection == PatchState::None)
        ForceSplit(parent);
    // Still unselected when the recursion gave up at an unselected root; the tile is then left
    // unchanged.
    if (parent.selection != PatchState::Selected)
        return;
    for (int32_t child = 0; child < 4; ++child) {
        TerrainPatchNode& childNode = GetChild(parent, child);
        childNode.selection = PatchState::Selected;
        childNode.isNear = CalculateSqrDistance(m_CameraPosition, childNode.bounds) < m_SqrBaseMapDistance;
        ResetSubtreeState(childNode);
    }
    // The new patches may now lie beside patches more than one level coarser, and the walk in
    // `RenderStep2` may already have passed this place, so they are checked at once.
    for (int32_t child = 0; child < 4; ++child)
        FixLevelDifferences(GetChild(parent, child));
    parent.selection = PatchState::Split;
}

// An edge stays full at the rim of the linked tiles, beside an equal patch and beside a finer one,
// which stitches its own side. It is stitched where the neighbour is unselected: with that on the
// left and top alone, the mask is 2 + 8 = 10. The strips bridge one level, so `RenderStep2` must
// have run on all tiles.
uint32_t TerrainRenderer::GetEdgeMask(const TerrainPatchNode& node)
{
    uint32_t mask = 0;
    for (const TerrainNeighbor direction : kDirections) {
        TerrainRenderer* owner = nullptr;
        const TerrainPatchNode* neighbor = FindNeighborNode(node, direction, &owner);
        if (!neighbor || neighbor->selection != PatchState::None)
            mask |= GetEdgeBit(direction);
    }
    return mask;
}

// Meshes and drawing.

void TerrainRenderer::RenderStep3(Camera& camera, int32_t layer, float fadeDistance, bool castShadows)
{
    VORNA_PROFILE("Terrain.DrawPatches", Render);
    m_Layer = layer;
    m_Camera = &camera;
    m_CastShadows = castShadows;
    const Heightmap* heightmap = GetBuiltHeightmap();
    // No lighting mode means that `RenderStep1` has not run yet, so there is nothing to draw and
    // no mode to choose materials by.
    if (!heightmap || !m_LightingMode)
        return;
    m_SplatPassMaterials = m_SplatMaterials->GetSplatMaterials(*m_LightingMode, fadeDistance);
    m_BaseMapMaterial = m_SplatMaterials->GetBaseMapMaterial(*m_LightingMode);
    UpdatePatchMeshes(GetRoot(), *heightmap);
}

// Moves the meshes from the state of the last drawing to the new selection, so a patch that stays
// selected keeps its mesh. Destroyed meshes are those of patches that were drawn last time and are
// now covered or split.
void TerrainRenderer::UpdatePatchMeshes(TerrainPatchNode& node, const Heightmap& heightmap)
{
    switch (node.selection) {
    case PatchState::Selected: {
        const uint32_t edgeMask = GetEdgeMask(node);
        // The mesh state alone is not enough: the mesh may have been destroyed elsewhere, which
        // turns the pointer null and leads to a rebuild.
        Mesh* kept = node.meshState == PatchState::Selected ? node.mesh.Get() : nullptr;
        if (kept) {
            if (node.error == kInfinity) {
                // Heights changed under a delayed error: the patch follows them every frame until it is computed.
                FillPatchVertices(*kept, node, heightmap);
            }
            // A neighbour's change of level affects only the strip, so the vertices are kept.
            if (static_cast<int32_t>(edgeMask) != node.cachedEdgeMask) {
                Heightmap::SetPatchIndices(*kept, static_cast<int32_t>(edgeMask));
                node.cachedEdgeMask = static_cast<int32_t>(edgeMask);
            }
        } else {
            BuildPatchMesh(node, heightmap, edgeMask);
        }
        DrawPatch(node);
        if (node.meshState == PatchState::Split) {
            for (int32_t child = 0; child < 4; ++child)
                ReleaseMeshes(GetChild(node, child));
        }
        break;
    }
    case PatchState::Split:
        if (node.meshState == PatchState::Selected)
            node.mesh.Reset();
        for (int32_t child = 0; child < 4; ++child)
            UpdatePatchMeshes(GetChild(node, child), heightmap);
        break;
    case PatchState::None:
        if (node.meshState == PatchState::Split) {
            for (int32_t child = 0; child < 4; ++child)
                ReleaseMeshes(GetChild(node, child));
        } else if (node.meshState == PatchState::Selected) {
            node.mesh.Reset();
        }
        break;
    }
    // Written last, because the cases above need the old mesh state beside the new selection.
    node.meshState = node.selection;
}

// Follows `meshState` rather than `selection`, which already describes the new camera and no
// longer tells where the old meshes are.
void TerrainRenderer::ReleaseMeshes(TerrainPatchNode& node)
{
    if (node.meshState == PatchState::Selected) {
        node.mesh.Reset();
    } else if (node.meshState == PatchState::Split) {
        for (int32_t child = 0; child < 4; ++child)
            ReleaseMeshes(GetChild(node, child));
    }
    node.meshState = PatchState::None;
}

void TerrainRenderer::BuildPatchMesh(TerrainPatchNode& node, const Heightmap& heightmap, uint32_t edgeMask)
{
    Mesh* mesh = CreateObject<Mesh>();
    mesh->SetHideFlags(HideFlags::DontSave);
    // The node owns the mesh from here on, before it is filled.
    node.mesh.Reset(mesh);
    FillPatchVertices(*mesh, node, heightmap);
    Heightmap::SetPatchIndices(*mesh, static_cast<int32_t>(edgeMask));
    node.cachedEdgeMask = static_cast<int32_t>(edgeMask);
}

// Serves new meshes and refills of kept ones alike. The tile position is added on every call, so
// the heightmap has to write tile-local positions afresh each time, or a refilled patch would
// drift.
void TerrainRenderer::FillPatchVertices(Mesh& mesh, const TerrainPatchNode& node, const Heightmap& heightmap) const
{
    heightmap.FillPatchVertices(mesh, node.x, node.y, node.level, m_HasNormals, this);
    // Patches are placed in the world here rather than by their matrix: a vertex on the edge between two tiles then
    // has the same bits in both, so that both project it to the same point and no pixel slips between them.
    for (Vector3f& vertex : mesh.EditGeometry().vertices)
        vertex += m_Position;
    mesh.SetChannelsDirty(true, false);
    mesh.RecalculateBounds();
}

void TerrainRenderer::DrawPatch(const TerrainPatchNode& node)
{
    // The vertices are already in world space, so any other matrix would move the patch a second
    // time.
    const Matrix4x4f matrix = Matrix4x4f::kIdentity;
    const auto draw = [&](const Material* material) {
        AddIntermediateRenderer(std::make_unique<IntermediateRenderer>(
                                    matrix, node.mesh.Get(), PPtr<Material>(material), m_Layer, m_CastShadows, true, 0),
                                m_Camera);
    };
    // A near patch is added once for each splat pass material, a far one just once with the base
    // map.
    if (node.isNear) {
        for (const Material* material : m_SplatPassMaterials)
            draw(material);
    } else {
        draw(m_BaseMapMaterial);
    }
}

} // namespace Vorna

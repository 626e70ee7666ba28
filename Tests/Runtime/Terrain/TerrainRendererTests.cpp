/*
 * Points a camera at one or two terrain tiles and checks which patches are selected, how their
 * edges meet, and which meshes are kept, refilled or released. A frame runs in three steps: step 1
 * selects patches per tile, step 2 splits patches where neighbours would differ by more than one
 * level, and after step 3 the meshes exist and the camera has its renderers. Step 2 works across
 * links between tiles, so step 1 has to be finished for all of them before it starts. The last
 * test uses the built-in splat shaders on a recording device to check the materials drawn.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchIndices.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Support/Allocations/AllocationCount.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"
#include "Tests/Support/Resources/EngineWithResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace Vorna {
namespace {

constexpr int32_t kResolution = 129; // Three levels: 8 x 8 patches at the finest.
// There are 128 steps between samples over 128 units, so a sample's index is also its distance
// from the tile's corner.
constexpr float kTileSize = 128;

/// Rolling hills whose bumps are a few samples wide, so that every level has an error of its own.
float HillHeight(int32_t x, int32_t y)
{
    // The values stay within 0.25 to 0.75, or 5 to 15 units on a tile 20 high. A wave is about 14
    // samples long along x and 21 along y, close to the 16 steps of a finest patch.
    return 0.5f + 0.25f * std::sin(0.45f * static_cast<float>(x)) * std::cos(0.3f * static_cast<float>(y));
}

/// The selected level over each finest patch of one tile, -1 where none is selected.
struct LevelMap {
    explicit LevelMap(const TerrainRenderer& renderer) : side(1 << renderer.GetLevels()), levels(side * side, -1)
    {
        for (const TerrainPatchNode& node : renderer.GetNodes()) {
            if (node.selection != PatchState::Selected)
                continue;
            // A patch of level 2 at (1, 0) covers 4 x 4 finest patches, x from 4 to 7 and y from 0
            // to 3. An entry that is already taken means that two selected patches overlap.
            const int32_t span = 1 << node.level;
            for (int32_t y = node.y * span; y < (node.y + 1) * span; ++y) {
                for (int32_t x = node.x * span; x < (node.x + 1) * span; ++x) {
                    EXPECT_EQ(At(x, y), -1) << "finest patch (" << x << ", " << y << ") is drawn twice";
                    levels[y * side + x] = node.level;
                }
            }
        }
    }
    int32_t& At(int32_t x, int32_t y) { return levels[y * side + x]; }

    // Declared before `levels`, whose size is computed from it.
    int32_t side;
    std::vector<int32_t> levels;
};

class TerrainRendererTest : public EngineFixture {
protected:
    TerrainRendererTest()
    {
        // A fixed window and a far plane well beyond the tiles keep the selection the same from
        // run to run; the farthest view here is about 530 units from its target.
        GetRenderManager().SetWindowRect({0, 0, 640, 480});
        m_Camera.SetFar(2000);
    }

    /// A tile of hills, with its patch errors and bounds computed.
    static TerrainData& MakeTerrain(float (*height)(int32_t, int32_t) = HillHeight)
    {
        TerrainData& data = *CreateObject<TerrainData>();
        Heightmap& heightmap = data.GetHeightmap();
        heightmap.SetResolution(kResolution);
        heightmap.SetSize({kTileSize, 20, kTileSize});
        std::vector<float> heights(kResolution * kResolution);
        for (int32_t y = 0; y < kResolution; ++y) {
            for (int32_t x = 0; x < kResolution; ++x)
                heights[y * kResolution + x] = height(x, y);
        }
        EXPECT_TRUE(heightmap.SetHeights(0, 0, kResolution, kResolution, heights, false));
        return data;
    }

    void MoveCamera(const Vector3f& position, const Vector3f& target)
    {
        Transform& transform = *m_Camera.QueryComponent<Transform>();
        transform.SetPosition(position);
        // The rotation is dereferenced unchecked, so the target must differ from the position.
        transform.SetRotation(*LookRotationSafe(target - position, Vector3f::kYAxis));
    }

    /// All three steps for every tile, as one camera's cull runs them. Everything lies beyond the base-map distance, so
    /// that each drawn patch hands the camera one renderer.
    void RenderFrame(std::span<TerrainRenderer* const> renderers, float pixelError = 5, int32_t finestLevel = 0,
                     TerrainLightingMode lighting = TerrainLightingMode::VertexLit)
    {
        // The steps add to the camera's list, so the renderers of the last frame go first. Each
        // step then runs over all tiles before the next begins, because a tile's second step may
        // look at and split a linked tile's selection.
        ClearIntermediateRenderers(m_Camera.GetIntermediateRenderers());
        for (TerrainRenderer* renderer : renderers)
            renderer->RenderStep1(m_Camera, lighting, finestLevel, pixelError, 0);
        for (TerrainRenderer* renderer : renderers)
            renderer->RenderStep2();
        for (TerrainRenderer* renderer : renderers)
            renderer->RenderStep3(m_Camera, 0, 0, false);
    }
    void RenderFrame(TerrainRenderer& renderer, float pixelError = 5, int32_t finestLevel = 0,
                     TerrainLightingMode lighting = TerrainLightingMode::VertexLit)
    {
        TerrainRenderer* const renderers[] = {&renderer};
        RenderFrame(renderers, pixelError, finestLevel, lighting);
    }

    /// The mesh of every node that has one, by node index.
    static std::map<size_t, int32_t> GetMeshes(const TerrainRenderer& renderer)
    {
        std::map<size_t, int32_t> meshes;
        const std::span<const TerrainPatchNode> nodes = renderer.GetNodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Ids rather than pointers, so that a mesh can still be looked up, and found missing,
            // after it is destroyed.
            if (const Mesh* mesh = nodes[i].mesh.Get())
                meshes[i] = mesh->GetInstanceID();
        }
        return meshes;
    }

    static int32_t CountSelected(const TerrainRenderer& renderer)
    {
        return static_cast<int32_t>(
            std::ranges::count(renderer.GetNodes(), PatchState::Selected, &TerrainPatchNode::selection));
    }

    Camera& m_Camera = AttachComponent<Camera>(MakeGameObject<Transform>("Camera"));
};

TEST_F(TerrainRendererTest, KeepsLinkedTilesWithinOneLevelAndStitchesTowardsCoarserPatches)
{
    // Two tiles side by side along x, hills beside a plain; the camera flies low along their shared edge.
    TerrainRenderer left(&MakeTerrain(), {0, 0, 0});
    TerrainRenderer right(&MakeTerrain([](int32_t, int32_t) { return 0.5f; }), {kTileSize, 0, 0});
    // The first argument is the neighbour at low x and the third the one at high x; each tile has
    // to be told of the other.
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    TerrainRenderer* const tiles[] = {&left, &right};

    int32_t framesWithSplitsAcrossTheEdge = 0;
    for (int32_t frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        const float z = 4.0f + 5.0f * static_cast<float>(frame);
        // The camera passes from z = 4 to z = 119, 6 units before the shared edge, and looks into
        // the plain. Alone, the plain would be one patch, while the hills below the camera need
        // finer ones.
        MoveCamera({kTileSize - 6.0f, 14, z}, {kTileSize + 30.0f, 5, z + 10});
        // The steps are run by hand instead of through `RenderFrame`, so that the selection can be
        // counted between the first and the second.
        for (TerrainRenderer* tile : tiles)
            tile->RenderStep1(m_Camera, TerrainLightingMode::VertexLit, 0, 3, 50);
        const int32_t selectedBeforeFix = CountSelected(right);
        for (TerrainRenderer* tile : tiles)
            tile->RenderStep2();
        // A different count after step 2 means that it split patches of the plain.
        framesWithSplitsAcrossTheEdge += CountSelected(right) != selectedBeforeFix;
        ClearIntermediateRenderers(m_Camera.GetIntermediateRenderers());
        for (TerrainRenderer* tile : tiles)
            tile->RenderStep3(m_Camera, 0, 50, false);

        LevelMap maps[] = {LevelMap(left), LevelMap(right)};
        const int32_t side = maps[0].side;
        // Each finest patch of the two tiles side by side, as one strip of 2 * side columns.
        const auto levelAt = [&](int32_t x, int32_t y) -> int32_t {
            // Places outside both tiles give -1, which is never coarser than a patch, so the
            // borders come out as full edges below.
            if (x < 0 || x >= 2 * side || y < 0 || y >= side)
                return -1;
            return maps[x / side].At(x % side, y);
        };
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < 2 * side; ++x) {
                ASSERT_NE(levelAt(x, y), -1) << "finest patch (" << x << ", " << y << ") is not drawn";
                if (x + 1 < 2 * side)
                    EXPECT_LE(std::abs(levelAt(x, y) - levelAt(x + 1, y)), 1) << "at (" << x << ", " << y << ")";
                if (y + 1 < side)
                    EXPECT_LE(std::abs(levelAt(x, y) - levelAt(x, y + 1)), 1) << "at (" << x << ", " << y << ")";
            }
        }

        // An edge is stitched exactly where the patch across it is drawn coarser; tile borders without a neighbour
        // are full.
        for (size_t tile = 0; tile < 2; ++tile) {
            for (const TerrainPatchNode& node : tiles[tile]->GetNodes()) {
                if (node.selection != PatchState::Selected)
                    continue;
                const int32_t span = 1 << node.level;
                // Node (0, 1) of level 1 in the second tile starts at x0 = 8 and y0 = 2 in the
                // joined strip, so the patch before its low x edge is at (7, 2), in the first
                // tile.
                const int32_t x0 = static_cast<int32_t>(tile) * side + node.x * span, y0 = node.y * span;
                // One finest patch beyond an edge is enough to look at: patches are aligned to
                // their own size, so a coarser one there covers the whole edge.
                const struct {
                    uint32_t edge;
                    int32_t x, y;
                } across[] = {{kPatchEdgeLowX, x0 - 1, y0},
                              {kPatchEdgeHighX, x0 + span, y0},
                              {kPatchEdgeHighZ, x0, y0 + span},
                              {kPatchEdgeLowZ, x0, y0 - 1}};
                uint32_t expected = 0;
                for (const auto& [edge, x, y] : across)
                    expected |= levelAt(x, y) > node.level ? 0 : edge;
                EXPECT_EQ(node.cachedEdgeMask, static_cast<int32_t>(expected))
                    << "tile " << tile << ", patch (" << node.x << ", " << node.y << ", " << node.level << ")";
                // This holds for patches behind the camera too, as the selection covers whole
                // tiles.
                ASSERT_NE(node.mesh.Get(), nullptr);
            }
        }
    }
    // Keeps the checks above from passing on a flight in which step 2 had nothing to do across the
    // link.
    EXPECT_GT(framesWithSplitsAcrossTheEdge, 0) << "the flight never split a patch of the other tile";
}

TEST_F(TerrainRendererTest, StopsSelectingAtTheFinestLevelClampedToTheTree)
{
    TerrainRenderer renderer(&MakeTerrain(), {});
    // Low over the middle, with an error allowance that nothing coarser than the finest level meets.
    MoveCamera({64, 15, 64}, {80, 10, 80});
    const struct {
        int32_t finestLevel;
        int32_t expectedLevel;
    } cases[] = {{3, 3}, {99, 3}, {0, 0}, {-3, 0}};
    for (const auto& [finestLevel, expectedLevel] : cases) {
        SCOPED_TRACE(finestLevel);
        RenderFrame(renderer, 0.001f, finestLevel);
        for (const TerrainPatchNode& node : renderer.GetNodes()) {
            if (node.selection == PatchState::Selected)
                EXPECT_EQ(node.level, expectedLevel);
        }
        // A level has a quarter of the patches of the next finer one: 1 at level 3, 64 at level 0.
        EXPECT_EQ(CountSelected(renderer), 1 << (2 * (3 - expectedLevel)));
    }
}

TEST_F(TerrainRendererTest, AStillCameraKeepsItsMeshesAndAllocatesNothingAndAMovingOneBuildsOnlyWhatItGains)
{
    TerrainRenderer renderer(&MakeTerrain(), {});
    MoveCamera({10, 20, 10}, {60, 5, 60});
    RenderFrame(renderer);
    const std::map<size_t, int32_t> first = GetMeshes(renderer);
    ASSERT_GT(first.size(), 4u);

    // An unchanged frame runs once before the count starts, so that storage that grows on first
    // use is already there.
    RenderFrame(renderer);
    const int64_t before = CountAllocations();
    RenderFrame(renderer);
    EXPECT_EQ(CountAllocations() - before, 0);
    EXPECT_EQ(GetMeshes(renderer), first);

    // Seen from the opposite corner, the fine patches lie elsewhere. Kept nodes must keep their
    // mesh, new ones must not take over a mesh from the first frame, and the meshes of dropped
    // ones must be destroyed.
    MoveCamera({110, 20, 110}, {60, 5, 60});
    RenderFrame(renderer);
    const std::map<size_t, int32_t> moved = GetMeshes(renderer);
    ASSERT_NE(moved, first);
    std::set<int32_t> firstMeshes;
    for (const auto& [node, mesh] : first)
        firstMeshes.insert(mesh);
    for (const auto& [node, mesh] : moved) {
        if (first.contains(node))
            EXPECT_EQ(mesh, first.at(node)) << "node " << node << " was selected in both frames";
        else
            EXPECT_FALSE(firstMeshes.contains(mesh));
    }
    for (const auto& [node, mesh] : first) {
        if (!moved.contains(node))
            EXPECT_EQ(FindObject(mesh), nullptr) << "the mesh of node " << node << " outlived its selection";
    }
}

TEST_F(TerrainRendererTest, RebuildsEveryMeshWhenTheLightingModeOrTheNeedForNormalsChanges)
{
    TerrainRenderer renderer(&MakeTerrain(), {});
    MoveCamera({10, 20, 10}, {60, 5, 60});
    // A row is judged against the one before it. Normals are needed for vertex and real-time
    // lighting, and for a lightmapped tile only when the camera wants a texture of depth and
    // normals. The fifth row rebuilds although normals are needed before and after, because the
    // lighting mode differs.
    const struct {
        TerrainLightingMode lighting;
        DepthTextureMode depth;
        bool rebuilds;
        bool hasNormals;
    } cases[] = {
        {TerrainLightingMode::VertexLit, DepthTextureMode::None, true, true},
        {TerrainLightingMode::Lightmap, DepthTextureMode::None, true, false},
        {TerrainLightingMode::Lightmap, DepthTextureMode::Depth, false, false},
        {TerrainLightingMode::Lightmap, DepthTextureMode::DepthNormals, true, true},
        {TerrainLightingMode::Realtime, DepthTextureMode::None, true, true},
        {TerrainLightingMode::Realtime, DepthTextureMode::DepthNormals, false, true},
        {TerrainLightingMode::Lightmap, DepthTextureMode::None, true, false},
    };
    std::map<size_t, int32_t> previous;
    for (const auto& [lighting, depth, rebuilds, hasNormals] : cases) {
        SCOPED_TRACE(static_cast<int32_t>(lighting) * 10 + static_cast<int32_t>(depth));
        m_Camera.SetDepthTextureMode(depth);
        RenderFrame(renderer, 5, 0, lighting);
        const std::map<size_t, int32_t> meshes = GetMeshes(renderer);
        ASSERT_FALSE(meshes.empty());
        for (const auto& [node, mesh] : meshes) {
            // The camera stands still, so the same nodes are selected in all rows. In the first
            // row `previous` is empty, which counts as a rebuild.
            EXPECT_EQ(previous.contains(node) && previous.at(node) == mesh, !rebuilds) << "node " << node;
            EXPECT_EQ(renderer.GetNodes()[node].mesh.Get()->GetNormals().size(), hasNormals ? kPatchVertexCount : 0);
        }
        previous = meshes;
    }
}

TEST_F(TerrainRendererTest, DrawsDelayedHeightsAtTheFinestLevelAndFollowsThemUntilTheirErrorIsComputed)
{
    TerrainData& data = MakeTerrain([](int32_t, int32_t) { return 0.5f; });
    Heightmap& heightmap = data.GetHeightmap();
    TerrainRenderer renderer(&data, {});
    MoveCamera({64, 40, -20}, {64, 10, 64});
    RenderFrame(renderer);
    EXPECT_EQ(CountSelected(renderer), 1) << "a flat tile is one patch";

    // A bump of 3 x 3 samples around sample (20, 20), which lies in finest patch (1, 1).
    const std::vector<float> bump(9, 0.6f);
    // The `true` asks for a delayed write, which leaves the patch's error uncomputed; reloading
    // the errors tells the renderer, which then draws the patch at the finest level.
    ASSERT_TRUE(heightmap.SetHeights(19, 19, 3, 3, bump, true));
    renderer.ReloadPrecomputedError();
    RenderFrame(renderer);
    const std::span<const TerrainPatchNode> nodes = renderer.GetNodes();
    // The finest nodes come first, row by row with 8 to a row.
    const TerrainPatchNode& edited = nodes[1 * 8 + 1];
    ASSERT_EQ(edited.selection, PatchState::Selected);
    const int32_t editedMesh = edited.mesh.Get()->GetInstanceID();
    // Vertex (i, j) of the patch at level 0 is sample (16 + i, 16 + j).
    const auto heightOfSample20 = [&] { return edited.mesh.Get()->GetVertices()[4 * kPatchVerticesPerSide + 4].y; };
    EXPECT_FLOAT_EQ(heightOfSample20(), heightmap.GetHeight(20, 20));
    EXPECT_NEAR(heightOfSample20(), 0.6f * 20, 0.01f);

    const std::vector<float> higher(9, 0.8f);
    ASSERT_TRUE(heightmap.SetHeights(19, 19, 3, 3, higher, true));
    // No reload comes before this frame: a patch with delayed heights is refilled on its own, in
    // the mesh it already has, from 12 to 16 units.
    RenderFrame(renderer);
    EXPECT_EQ(edited.mesh.Get()->GetInstanceID(), editedMesh);
    EXPECT_NEAR(heightOfSample20(), 0.8f * 20, 0.01f);

    std::vector<int32_t> computed;
    // Once the errors are computed, both they and the bounds have to be fetched again. If the
    // patch still counted as delayed, it would stay at the finest level and the tile would be
    // split even from far away.
    heightmap.ComputeDelayedLod(computed);
    EXPECT_FALSE(computed.empty());
    renderer.ReloadPrecomputedError();
    renderer.ReloadBounds();
    MoveCamera({64, 400, -300}, {64, 10, 64});
    RenderFrame(renderer, 50);
    EXPECT_EQ(CountSelected(renderer), 1) << "from far away the bump is too small to split the tile";
}

TEST_F(TerrainRendererTest, DrawsNothingOnceItsDataIsGoneReplacedOrResizedUntilReloaded)
{
    const struct {
        const char* change;
        void (*apply)(TerrainRenderer&, TerrainData&);
        bool drawsAfterReload;
    } cases[] = {
        {"resized", [](TerrainRenderer&, TerrainData& data) { data.GetHeightmap().SetResolution(65); }, true},
        {"replaced", [](TerrainRenderer& renderer, TerrainData&) { renderer.SetTerrainData(&MakeTerrain()); }, true},
        {"destroyed", [](TerrainRenderer&, TerrainData& data) { DestroyObject(&data); }, false},
    };
    for (const auto& [change, apply, drawsAfterReload] : cases) {
        SCOPED_TRACE(change);
        TerrainData& data = MakeTerrain();
        TerrainRenderer renderer(&data, {});
        MoveCamera({10, 20, 10}, {60, 5, 60});
        RenderFrame(renderer);
        ASSERT_FALSE(m_Camera.GetIntermediateRenderers().empty());

        apply(renderer, data);
        // The nodes still describe the old data here, so the renderer must draw nothing and let
        // its meshes go until `ReloadAll` brings it up to date.
        RenderFrame(renderer);
        EXPECT_TRUE(m_Camera.GetIntermediateRenderers().empty());
        EXPECT_TRUE(GetMeshes(renderer).empty());

        renderer.ReloadAll();
        RenderFrame(renderer);
        EXPECT_EQ(m_Camera.GetIntermediateRenderers().empty(), !drawsAfterReload);
        EXPECT_EQ(GetMeshes(renderer).empty(), !drawsAfterReload);
        const TerrainData* now = renderer.GetTerrainData();
        EXPECT_EQ(renderer.GetNodes().size(), now ? static_cast<size_t>(now->GetHeightmap().GetTotalPatchCount()) : 0);
    }

    TerrainRenderer withoutData(PPtr<TerrainData>(), {});
    RenderFrame(withoutData);
    EXPECT_TRUE(m_Camera.GetIntermediateRenderers().empty());
}

TEST_F(TerrainRendererTest, LeavesALinkedTileThatSkippedItsSelectionAloneAndIsUnlinkedWhenDestroyed)
{
    TerrainRenderer left(&MakeTerrain(), {0, 0, 0});
    auto right = std::make_unique<TerrainRenderer>(&MakeTerrain(), Vector3f(kTileSize, 0, 0));
    left.SetNeighbors(nullptr, nullptr, right.get(), nullptr);
    right->SetNeighbors(&left, nullptr, nullptr, nullptr);

    // Fine detail along the shared edge, which asks the other tile, which never selected anything, to split.
    MoveCamera({kTileSize - 2.0f, 12, 64}, {kTileSize + 20.0f, 5, 64});
    // Only the left tile runs its steps. Its second step reaches across the link, where a tile
    // without a selection has to stay without one.
    RenderFrame(left, 1);
    EXPECT_EQ(CountSelected(*right), 0);

    // The destroyed tile has to be taken out of its neighbour's links, or the next frame would
    // follow a dead pointer.
    right.reset();
    EXPECT_EQ(left.GetNeighbor(TerrainNeighbor::Right), nullptr);
    RenderFrame(left, 1);
    for (const TerrainPatchNode& node : left.GetNodes()) {
        // This picks the last column of a level: x = 7 at level 0, 1 at level 2 and 0 at level 3.
        if (node.selection == PatchState::Selected && node.x == (1 << (3 - node.level)) - 1)
            EXPECT_TRUE(node.cachedEdgeMask & kPatchEdgeHighX) << "a border without a neighbour is full";
    }
}

TEST_F(TerrainRendererTest, IsUnlinkedWhenDestroyedFromRenderersThatItDoesNotNameItself)
{
    TerrainRenderer middle(&MakeTerrain(), {0, 0, 0});
    auto right = std::make_unique<TerrainRenderer>(&MakeTerrain(), Vector3f(kTileSize, 0, 0));
    // A one-way link: only the middle tile names the one beside it.
    middle.SetNeighbors(nullptr, nullptr, right.get(), nullptr);

    // The tile's own links are empty, so they cannot tell it who names it, and yet the link in
    // `middle` has to be cleared.
    right.reset();
    EXPECT_EQ(middle.GetNeighbor(TerrainNeighbor::Right), nullptr);
    MoveCamera({kTileSize - 2.0f, 12, 64}, {kTileSize + 20.0f, 5, 64});
    RenderFrame(middle, 1);
    EXPECT_GT(CountSelected(middle), 1);
}

TEST_F(TerrainRendererTest, TreatsALinkedTileWhoseNodesAreOutOfDateAsNoTile)
{
    TerrainRenderer left(&MakeTerrain(), {0, 0, 0});
    TerrainData& flat = MakeTerrain([](int32_t, int32_t) { return 0.5f; });
    TerrainRenderer right(&flat, {kTileSize, 0, 0});
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    TerrainRenderer* const tiles[] = {&left, &right};
    MoveCamera({kTileSize - 2.0f, 12, 64}, {kTileSize + 20.0f, 5, 64});

    // Counts the patches of the left tile's last column whose edge towards the right tile is
    // stitched, that is, has its bit clear.
    const auto stitchedTowardsRight = [&] {
        int32_t stitched = 0;
        for (const TerrainPatchNode& node : left.GetNodes()) {
            if (node.selection == PatchState::Selected && node.x == (1 << (3 - node.level)) - 1)
                stitched += (node.cachedEdgeMask & kPatchEdgeHighX) == 0;
        }
        return stitched;
    };
    RenderFrame(tiles, 1);
    ASSERT_GT(stitchedTowardsRight(), 0) << "the flat tile is drawn coarser along the edge";

    // The other tile's data now has fewer levels, and that tile has not been reloaded yet.
    flat.GetHeightmap().SetResolution(65);
    // Copied before the frame, because the left tile's second step must not change the state of
    // nodes that no longer match their data.
    std::vector<PatchState> rightStates;
    for (const TerrainPatchNode& node : right.GetNodes())
        rightStates.push_back(node.selection);
    // A link to such a tile counts as no neighbour, so the edge becomes full although the tile is
    // still named.
    RenderFrame(left, 1);
    EXPECT_EQ(stitchedTowardsRight(), 0);
    for (size_t i = 0; i < rightStates.size(); ++i)
        EXPECT_EQ(right.GetNodes()[i].selection, rightStates[i]) << "node " << i;
}

TEST_F(TerrainRendererTest, PlacesPatchesAndTheirBoundsInTheWorldAndDrawsThemUntransformed)
{
    const Vector3f corner = {300, 7, -200};
    TerrainData& data = MakeTerrain();
    TerrainRenderer renderer(&data, corner);
    MoveCamera(corner + Vector3f(10, 25, 10), corner + Vector3f(60, 5, 60));
    // Delayed heights over one corner, so that kept meshes are also refilled.
    const std::vector<float> bump(25, 0.9f);
    // Frame 0 builds the meshes. The later two write delayed heights first, so a refill that
    // forgot the corner would show as patches back at the origin.
    for (int32_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        if (frame > 0) {
            ASSERT_TRUE(data.GetHeightmap().SetHeights(0, 0, 5, 5, bump, true));
            renderer.ReloadPrecomputedError();
        }
        RenderFrame(renderer);

        MinMaxAABB drawn;
        for (const auto& patch : m_Camera.GetIntermediateRenderers()) {
            // The vertices are already in world space, so a transform on top would add the corner
            // twice.
            EXPECT_EQ(patch->GetMatrix(), Matrix4x4f::kIdentity);
            const AABB bounds = patch->GetWorldAABB();
            drawn.Encapsulate(bounds.GetMin());
            drawn.Encapsulate(bounds.GetMax());
        }
        // The selected patches together cover the tile exactly: x from 300 to 428 and z from -200
        // to -72.
        EXPECT_EQ(drawn.m_Min.x, corner.x);
        EXPECT_EQ(drawn.m_Min.z, corner.z);
        EXPECT_EQ(drawn.m_Max.x, corner.x + kTileSize);
        EXPECT_EQ(drawn.m_Max.z, corner.z + kTileSize);
        EXPECT_GE(drawn.m_Min.y, corner.y);
        EXPECT_LE(drawn.m_Max.y, corner.y + 20);

        for (const TerrainPatchNode& node : renderer.GetNodes()) {
            if (node.selection != PatchState::Selected)
                continue;
            const Heightmap& heightmap = data.GetHeightmap();
            EXPECT_EQ(node.bounds.m_Center, heightmap.GetPatchBounds(node.x, node.y, node.level).m_Center + corner);
            // The first vertex is the patch's low corner sample.
            const int32_t step = 16 << node.level;
            // A patch spans 16 steps at level 0 and 32 at level 1, so node x = 2 of level 1 starts
            // at sample 64, which is 64 units from the corner.
            const Vector3f first = node.mesh.Get()->GetVertices()[0];
            EXPECT_EQ(first.x, corner.x + static_cast<float>(node.x * step));
            EXPECT_EQ(first.z, corner.z + static_cast<float>(node.y * step));
            EXPECT_FLOAT_EQ(first.y, corner.y + heightmap.GetHeight(node.x * step, node.y * step));
        }
    }
}

/// With the built-in splat shaders.
class TerrainMaterialsTest : public testing::Test {
protected:
    TerrainMaterialsTest() { GetRenderManager().SetWindowRect({0, 0, 640, 480}); }

    // Declared first, so that the device is there before the engine starts and outlives it.
    ScopedRecordingDevice m_Device;
    EngineWithResources m_Engine;
};

TEST_F(TerrainMaterialsTest, DrawsNearPatchesInOnePassForEveryFourSplatsAndFarOnesWithTheBaseMapInEveryLightingMode)
{
    TerrainData& data = *CreateObject<TerrainData>();
    data.GetHeightmap().SetResolution(33);
    data.GetHeightmap().SetSize({32, 4, 32});
    // Five splats are one more than a pass can take: the first pass draws four and an add pass the
    // fifth.
    std::vector<SplatPrototype> splats(5);
    for (SplatPrototype& splat : splats) {
        Texture2D& texture = MakeObject<Texture2D>();
        texture.Resize(4, 4);
        splat.texture = &texture;
    }
    data.GetSplatDatabase().SetSplatPrototypes(splats);
    TerrainRenderer renderer(&data, {});
    Camera& camera = AttachComponent<Camera>(MakeGameObject<Transform>("Camera"));
    // The camera is more than 10 units from the tile, so a base-map distance of 5 makes the patch
    // far and 1000 makes it near.
    camera.QueryComponent<Transform>()->SetPosition({16, 10, -10});

    constexpr const char* kPrefix = "Hidden/TerrainEngine/Splatmap/";
    const struct {
        TerrainLightingMode lighting;
        float baseMapDistance;
        std::vector<std::string> shaders;
    } cases[] = {
        {TerrainLightingMode::VertexLit, 1000, {"Vertexlit-FirstPass", "Vertexlit-AddPass"}},
        {TerrainLightingMode::VertexLit, 5, {"VertexLit-BaseMap"}},
        {TerrainLightingMode::Lightmap, 1000, {"Lightmap-FirstPass", "Lightmap-AddPass"}},
        {TerrainLightingMode::Lightmap, 5, {"Lightmap-BaseMap"}},
        {TerrainLightingMode::Realtime, 1000, {"Realtime-FirstPass", "Realtime-AddPass"}},
        {TerrainLightingMode::Realtime, 5, {"Realtime-BaseMap"}},
    };
    for (const auto& [lighting, baseMapDistance, shaders] : cases) {
        SCOPED_TRACE(static_cast<int32_t>(lighting) * 10000 + static_cast<int32_t>(baseMapDistance));
        ClearIntermediateRenderers(camera.GetIntermediateRenderers());
        renderer.RenderStep1(camera, lighting, 0, 5, baseMapDistance);
        renderer.RenderStep2();
        renderer.RenderStep3(camera, 0, baseMapDistance, false);
        std::vector<std::string> drawn;
        for (const auto& patch : camera.GetIntermediateRenderers()) {
            const Material* material = patch->GetMaterial(0);
            const std::string name = material ? material->GetShader()->GetName() : "none";
            drawn.push_back(name.starts_with(kPrefix) ? name.substr(std::string_view(kPrefix).size()) : name);
        }
        EXPECT_EQ(drawn, shaders) << "the flat tile is one patch";

        // The materials are made once; a frame that changes nothing takes nothing from the heap.
        const int64_t before = CountAllocations();
        // The list is cleared inside the counted part too, so clearing and refilling it must not
        // take new storage either.
        ClearIntermediateRenderers(camera.GetIntermediateRenderers());
        renderer.RenderStep1(camera, lighting, 0, 5, baseMapDistance);
        renderer.RenderStep2();
        renderer.RenderStep3(camera, 0, baseMapDistance, false);
        EXPECT_EQ(CountAllocations() - before, 0);
    }
}

} // namespace
} // namespace Vorna

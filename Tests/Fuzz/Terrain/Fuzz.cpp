/*
 * Runs the terrain code over whatever terrain data a fuzzed file yields. PlayWithTerrains makes
 * one camera and takes each terrain in turn through reading, drawing, detail meshes, trees and
 * collision, all on the same TerrainData. No result is compared with an expected value; the calls
 * only have to get through. The steps that draw share the camera, so each clears its intermediate
 * renderers before the next begins.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

namespace Vorna {
namespace {

/// Rectangles that lie inside, across the edges of and outside any map.
constexpr int32_t kRectangles[][4] = {{0, 0, 1, 1}, {0, 0, 64, 64}, {-3, -3, 8, 8}, {30, 5, 40, 2}, {500, 0, 4, 4}};

void ReadHeights(TerrainData& data)
{
    Heightmap& heightmap = data.GetHeightmap();
    // The first and last values lie outside the map, and 1 - u puts the other coordinate out on
    // the opposite side: -0.5 is paired with 1.5.
    for (const float u : {-0.5f, 0.0f, 0.3f, 1.0f, 1.5f}) {
        heightmap.GetInterpolatedHeight(u, 1 - u);
        heightmap.GetInterpolatedNormal(u, u);
        heightmap.GetSteepness(1 - u, u);
    }
    const int32_t levels = heightmap.GetLevels();
    // The value of GetLevels is itself included: if it is 2, levels 0, 1 and 2 are asked for.
    for (int32_t level = 0; level <= levels; ++level) {
        heightmap.GetMaximumHeightError(0, 0, level);
        heightmap.GetPatchBounds(0, 0, level);
    }
    std::vector<int32_t> computed;
    heightmap.ComputeDelayedLod(computed);
}

void ReadDetails(TerrainData& data)
{
    DetailDatabase& details = data.GetDetailDatabase();
    std::vector<int32_t> map;
    for (const auto& [x, y, width, height] : kRectangles) {
        // Asks twice: the first call gets no room and only returns the count, which sizes the
        // vector that the second call fills.
        std::vector<int32_t> layers(details.GetSupportedLayers(x, y, width, height, {}));
        details.GetSupportedLayers(x, y, width, height, layers);
        // One cell for each point of the rectangle, 80 for {30, 5, 40, 2}, even where it lies
        // outside the map.
        map.assign(static_cast<size_t>(width) * height, 0);
        // Goes from one before the first layer to one past the last. Without the cast, -1 would be
        // compared as a huge unsigned number and the loop would never run.
        for (int32_t layer = -1; layer <= static_cast<int32_t>(details.GetDetailPrototypes().size()); ++layer)
            details.GetLayer(x, y, width, height, layer, map);
    }
    // Both ends are out of range here too: with 4 patches a side, i runs from -1 to 4. Only the
    // diagonal and one edge are asked for, so the work grows with the side and not with its
    // square.
    for (int32_t i = -1; i <= details.GetPatchCount(); ++i) {
        details.IsPatchEmpty(i, i);
        details.IsPatchDirty(i, 0);
    }
    details.UpdateDetailPrototypesIfDirty();
}

/// Every patch's mesh in every mode, lit and unlit, and a detail renderer's pass over them.
void BuildDetailMeshes(TerrainData& data, Camera& camera)
{
    DetailDatabase& details = data.GetDetailDatabase();
    const Vector3f size = data.GetHeightmap().GetSize();
    for (int32_t y = 0; y < details.GetPatchCount(); ++y) {
        for (int32_t x = 0; x < details.GetPatchCount(); ++x) {
            for (int32_t mode = 0; mode < DetailRenderer::kRenderModeCount; ++mode) {
                // Each mesh is destroyed as soon as it is made, so they do not pile up: 2 patches
                // a side already give 8 meshes per mode.
                for (const bool lit : {false, true})
                    DestroyObject(
                        details.GenerateDetailMesh(x, y, size, lit, static_cast<DetailPrototype::RenderMode>(mode)));
            }
        }
    }
    DetailRenderer renderer(&data, Vector3f::kZero);
    renderer.Render(camera, {}, 30, true, 0);
    // The same renderer draws again after the reload, so it also has to work from what its first
    // pass left behind.
    renderer.ReloadDirtyDetails();
    renderer.Render(camera, {}, 30, false, 0);
    renderer.Dispose();
    ClearIntermediateRenderers(camera.GetIntermediateRenderers());
}

void ReadSplats(TerrainData& data)
{
    SplatDatabase& splats = data.GetSplatDatabase();
    std::vector<float> weights;
    for (const auto& [x, y, width, height] : kRectangles) {
        // Each point has one weight per splat layer, so an 8 by 8 rectangle at a depth of 5 needs
        // 320 floats.
        weights.assign(static_cast<size_t>(width) * height * splats.GetDepth(), 0);
        splats.GetAlphamaps(x, y, width, height, weights);
    }
    splats.RecalculateBaseMap(true);
}

/// Two linked tiles of the data, drawn for a camera above them.
void Draw(TerrainData& data, Camera& camera)
{
    const Vector3f size = data.GetHeightmap().GetSize();
    // The second tile starts where the first ends: at a width of 40 it stands at {40, 0, 0}. A
    // terrain of no width puts both in the same place.
    TerrainRenderer west(&data, Vector3f::kZero), east(&data, {size.x, 0, 0});
    // The link is made from both sides. The third place takes the neighbour towards higher x and
    // the first the one towards lower x.
    west.SetNeighbors(nullptr, nullptr, &east, nullptr);
    east.SetNeighbors(&west, nullptr, nullptr, nullptr);
    for (const TerrainLightingMode lighting : {TerrainLightingMode::Lightmap, TerrainLightingMode::Realtime}) {
        // Both tiles finish a step before either starts the next, so a tile that consults its
        // neighbour finds it equally far along.
        for (TerrainRenderer* tile : {&west, &east})
            tile->RenderStep1(camera, lighting, 0, 5, 50);
        for (TerrainRenderer* tile : {&west, &east})
            tile->RenderStep2();
        for (TerrainRenderer* tile : {&west, &east})
            tile->RenderStep3(camera, 0, 50, true);
        ClearIntermediateRenderers(camera.GetIntermediateRenderers());
    }
}

/// The trees of the data as stored, drawn near and far, from inside and outside, and as shadow casters.
void DrawTrees(TerrainData& data, Camera& camera)
{
    TreeRenderer trees(&data, Vector3f::kZero);
    for (const int32_t maximumMeshTrees : {0, 50}) {
        // A maximum of 0 goes with true for the argument after it, and 50 with false.
        trees.Render(camera, {}, 40, 1000, 10, maximumMeshTrees, maximumMeshTrees == 0, 0);
        trees.RenderShadowCasters(camera, 100, maximumMeshTrees, 0);
        ClearIntermediateRenderers(camera.GetIntermediateRenderers());
    }
    for (const TreeInstance& tree : data.GetDetailDatabase().GetTreeInstances())
        trees.InjectTree(tree);
    // The 40 and 1000 of the earlier calls trade places and -5 replaces 10, so the renderer also
    // meets limits in reverse order and below zero.
    trees.Render(camera, {}, 1000, 40, -5, 10, false, 0);
    ClearIntermediateRenderers(camera.GetIntermediateRenderers());
}

void Collide(TerrainData& data)
{
    GameObject& ground = CreateGameObject("Ground", {"Transform", "TerrainCollider"});
    ground.QueryComponent<TerrainCollider>()->SetTerrainData(&data);
    RaycastHit hit;
    // The rays fall straight down from a height of 1000 at equal x and z. On a terrain 40 wide
    // that starts at the origin, -1 misses and the other two are over it.
    for (const float x : {-1.0f, 0.5f, 10.0f})
        GetPhysicsManager().Raycast({{x, 1000, x}, {0, -1, 0}}, kInfinity, hit, ~0u);
    // Must go before the next terrain is tried, or its rays could hit this collider as well.
    DestroyObject(&ground);
}

void PlayWithTerrains()
{
    GameObject& eye = CreateGameObject("Eye", {"Transform", "Camera"});
    eye.QueryComponent<Transform>()->SetPosition({8, 40, -20});
    // The search gives instance IDs, and one that leads to no object is skipped.
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::TerrainData)) {
        if (TerrainData* data = PPtr<TerrainData>(instanceID)) {
            ReadHeights(*data);
            ReadDetails(*data);
            ReadSplats(*data);
            Draw(*data, *eye.QueryComponent<Camera>());
            BuildDetailMeshes(*data, *eye.QueryComponent<Camera>());
            DrawTrees(*data, *eye.QueryComponent<Camera>());
            Collide(*data);
        }
    }
    // The function runs again after the second load, which makes an eye of its own.
    DestroyObject(&eye);
}

} // namespace
} // namespace Vorna

/// Loads the input as the main thread loads assets and as the loader thread loads a scene, and each time reads every
/// terrain's heights, details and splats, makes its base map, draws it as two linked tiles and collides with it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    PlayInputAsLevel(std::span(data, size), PlayWithTerrains, {ReadingThread::Main, ReadingThread::Loader});
    return 0;
}

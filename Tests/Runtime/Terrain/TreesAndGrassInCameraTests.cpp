/*
 * Sends a small terrain of grass and trees through a full camera render and checks what happens
 * inside the terrain cull. The constructor fills the terrain data, builds the two renderers on it
 * and installs CullTerrains as the hook for culling. The hook reaches the running test through a
 * static pointer, draws grass, trees and shadow casters, and notes the cull count, the current
 * camera and the heap allocations. The tests call StandaloneRender and then read those notes
 * together with the draws the recording device kept.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/TerrainCulling.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Tests/Support/Allocations/AllocationCount.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"
#include "Tests/Support/Resources/EngineWithResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace Vorna {
namespace {

constexpr Vector3f kTerrainSize{64, 10, 64};

/// Grass over a whole terrain and rows of trees on it, drawn as a camera draws a terrain: from inside its cull, where
/// the terrains hand it their one-frame renderers. Near trees are meshes, the far ones billboards of the imposter.
class TreesAndGrassInCamera : public testing::Test {
protected:
    TreesAndGrassInCamera()
    {
        GetRenderManager().SetWindowRect({0, 0, 640, 480});
        data.GetHeightmap().SetResolution(0);
        data.GetHeightmap().SetSize(kTerrainSize);
        PlantGrass();
        PlantTrees();
        m_Details.emplace(&data, Vector3f::kZero);
        m_Trees.emplace(&data, Vector3f::kZero);

        Transform& transform = *camera.QueryComponent<Transform>();
        transform.SetPosition({32, 4, -4});
        transform.SetRotation(*LookRotationSafe(Vector3f(0, -4, 40), Vector3f::kYAxis));
        camera.SetFar(500);
        // Set before the hook goes in, because CullTerrains dereferences it without a check.
        s_Current = this;
        SetTerrainCullingCalls({.cullAllTerrains = &CullTerrains});
    }
    ~TreesAndGrassInCamera() override
    {
        // The hook goes first so that no cull can reach a fixture being torn down. The renderers
        // then clean up while their objects still exist, as the optionals themselves are destroyed
        // only after DestroyAllObjects.
        SetTerrainCullingCalls({});
        s_Current = nullptr;
        m_Trees->Cleanup();
        m_Details->Dispose();
        DestroyAllObjects();
    }

    void PlantGrass()
    {
        Texture2D& blades = *CreateObject<Texture2D>();
        blades.InitTexture(8, 8, TextureFormat::ARGB32);
        blades.GetImageReference().ClearImage({40, 160, 40, 255});
        DetailDatabase& details = data.GetDetailDatabase();
        details.SetDetailResolution(32);
        std::vector<DetailPrototype> prototypes(2);
        prototypes[0].renderMode = DetailPrototype::RenderMode::GrassBillboard;
        prototypes[1].renderMode = DetailPrototype::RenderMode::Grass;
        for (DetailPrototype& prototype : prototypes)
            prototype.prototypeTexture = &blades;
        // Prototypes come before the layers, whose numbers 0 and 1 index them. A value of 2 in
        // each of 32 x 32 cells adds up to 2048 per layer.
        details.SetDetailPrototypes(prototypes);
        for (const int32_t layer : {0, 1})
            details.SetLayer(0, 0, 32, 32, layer, std::vector<int32_t>(32 * 32, 2));
    }

    /// A 2 x 10 x 2 tree of bark and leaves, in rows from 10 to 60 units ahead of the camera.
    void PlantTrees()
    {
        Mesh& mesh = *CreateObject<Mesh>();
        mesh.SetVertices(std::vector<Vector3f>{{-1, 0, -1}, {1, 0, -1}, {-1, 10, 1}, {1, 10, 1}});
        mesh.SetSubMeshCount(2);
        for (const uint32_t slot : {0u, 1u})
            mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2, 2, 1, 3}, slot);
        mesh.RecalculateBounds();
        GameObject& prefab = CreateGameObject("Pine", {"Transform", "MeshFilter", "MeshRenderer"});
        // A prefab, which only the trees draw.
        prefab.Deactivate();
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
        MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
        renderer.ResizeMaterials(2);
        int32_t slot = 0;
        for (const char* shader : {"Nature/Soft Occlusion Bark", "Nature/Soft Occlusion Leaves"})
            renderer.SetMaterial(Material::CreateMaterial(*GetScriptMapper().FindShader(shader)), slot++);

        std::vector<TreeInstance> trees;
        for (int32_t row = 0; row < 10; ++row) {
            // Fractions of 64 units: rows run from z 6.4 to 52.5 and the camera stands at z -4, so
            // the first rows are about 10 and 15 units ahead, within the mesh distance of 20, and
            // the last ones far beyond it.
            for (int32_t column = 0; column < 20; ++column)
                trees.push_back({.position = {0.1f + 0.04f * column, 0, 0.1f + 0.08f * row}});
        }
        data.GetDetailDatabase().SetTreePrototypes({TreePrototype{&prefab, 1}});
        data.GetDetailDatabase().EditTreeInstances() = std::move(trees);
        data.GetTreeDatabase().RefreshTreeInstances();
        data.GetTreeDatabase().RefreshTreePrototypes();
    }

    /// What the terrain's script does for the camera that culls, less the ground.
    static void CullTerrains(uint32_t)
    {
        TreesAndGrassInCamera& test = *s_Current;
        // One camera render should come here once; a second count would mean that the imposter's
        // own rendering had culled the terrains again.
        ++test.m_Culls;
        Camera& current = *GetRenderManager().GetCurrentCamera();
        const int64_t before = CountAllocations();
        test.m_Details->Render(current, {}, 40, false, 0);
        test.m_Trees->Render(current, {}, 20, 500, 5, 50, false, 0);
        // Read right after the trees, whose drawing may render the imposter in between, so it
        // shows whether the outer camera is current again.
        test.m_CameraAfterTrees = GetRenderManager().GetCurrentCamera();
        test.m_Trees->RenderShadowCasters(current, 60, 50, 0);
        test.m_CullAllocations = CountAllocations() - before;
    }

    static size_t CountDrawsInto(const Recording& recording, TextureID target)
    {
        return std::ranges::count_if(recording.draws,
                                     [&](const RecordedDraw& draw) { return draw.state.target == target; });
    }

    static inline TreesAndGrassInCamera* s_Current = nullptr;

    ScopedRecordingDevice device;
    EngineWithResources engine;
    TerrainData& data = *CreateObject<TerrainData>();
    Camera& camera = *CreateGameObject("Camera", {"Transform", "Camera"}).QueryComponent<Camera>();
    // Optional because the renderers are built in the constructor's body, after the terrain data
    // has been planted.
    std::optional<DetailRenderer> m_Details;
    std::optional<TreeRenderer> m_Trees;
    int32_t m_Culls = 0;
    // Starts at -1 so that a cull that never ran cannot pass for one without allocations.
    int64_t m_CullAllocations = -1;
    Camera* m_CameraAfterTrees = nullptr;
};

TEST_F(TreesAndGrassInCamera, TheImpostersOwnRendersInsideTheCullNeitherCullTheTerrainsAgainNorLoseTheCamera)
{
    const LogCapture log;
    camera.StandaloneRender(RenderFlags::None);

    EXPECT_EQ(m_Culls, 1);
    ImposterRenderTexture& imposter = *m_Trees->GetImposter();
    ASSERT_TRUE(imposter.IsSupported());
    ASSERT_NE(imposter.GetTexture(), nullptr);
    EXPECT_TRUE(imposter.GetTexture()->IsCreated());
    EXPECT_EQ(m_CameraAfterTrees, &camera);
    // The trees went into the imposter's texture, and then with the billboards and grass to the screen.
    Recording& recording = *device;
    EXPECT_GT(CountDrawsInto(recording, imposter.GetTexture()->GetTextureID()), 0u);
    EXPECT_FALSE(m_Trees->GetCulling().meshTrees.empty());
    EXPECT_FALSE(m_Trees->GetCulling().billboardCells.empty() && m_Trees->GetCulling().billboardTrees.empty());
    // Strictly more draws than mesh trees, so the meshes at one draw each could not satisfy it
    // alone: 50 trees call for at least 51.
    EXPECT_GT(CountDrawsInto(recording, TextureID::None), m_Trees->GetCulling().meshTrees.size());
    EXPECT_EQ(log.GetMessages(), std::vector<std::string>());
}

TEST_F(TreesAndGrassInCamera, AWarmFrameTakesNothingFromTheHeap)
{
    // The first frames may allocate while lists and the imposter are set up; each cull overwrites
    // the count, so the one checked is the third's. The recorded draws are emptied each time so
    // that their list does not grow over the frames.
    for (int32_t frame = 0; frame < 3; ++frame) {
        device->draws.clear();
        camera.StandaloneRender(RenderFlags::None);
    }
    EXPECT_EQ(m_Culls, 3);
    // Grass and mesh trees must really have been handled, or zero allocations would prove nothing.
    EXPECT_FALSE(m_Details->GetCache(2).empty());
    EXPECT_FALSE(m_Trees->GetCulling().meshTrees.empty());
    EXPECT_EQ(m_CullAllocations, 0);
}

} // namespace
} // namespace Vorna

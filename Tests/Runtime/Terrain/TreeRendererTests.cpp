/*
 * Drives a TreeRenderer over a flat terrain and checks which trees become meshes, single
 * billboards or whole-leaf billboard meshes. A test plants trees, builds a renderer, aims the
 * camera and renders, then reads the renderer's culling lists and the camera's queue of
 * intermediate renderers. Tree positions are fractions of the terrain size while the camera is
 * placed in world units, so a tree at z 0.02 is 20 units ahead of a camera at z 0. Some tests
 * change or destroy objects between renders and check what the renderer keeps, rebuilds or skips.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"
#include "Tests/Support/Resources/EngineWithResources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vorna {
namespace {

// A flat terrain 1000 units wide and 100 high.
constexpr Vector3f kTerrainSize{1000, 100, 1000};

class TreeRendererTest : public testing::Test {
protected:
    TreeRendererTest()
    {
        GetRenderManager().SetWindowRect({0, 0, 640, 480});
        data.GetHeightmap().SetResolution(33);
        data.GetHeightmap().SetSize(kTerrainSize);
        // Far beyond the 1000-unit terrain, so that the distances passed to Render, and not the
        // camera's far plane, decide which trees drop out.
        camera.SetFar(5000);
    }
    // Runs before the members go, so the objects are destroyed while the engine and device still
    // exist.
    ~TreeRendererTest() override { DestroyAllObjects(); }

    /// A 2 x 10 x 2 tree on its pivot, with one sub-mesh and one material per slot.
    GameObject& MakePrefab(int32_t materialCount)
    {
        Mesh& mesh = *CreateObject<Mesh>();
        const std::vector<Vector3f> vertices{{-1, 0, -1}, {1, 0, -1}, {-1, 10, 1}, {1, 10, 1}};
        mesh.SetVertices(vertices);
        mesh.SetSubMeshCount(static_cast<uint32_t>(materialCount));
        for (int32_t slot = 0; slot < materialCount; ++slot)
            mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2, 2, 1, 3}, static_cast<uint32_t>(slot));
        mesh.RecalculateBounds();
        GameObject& prefab = MakeGameObject<Transform>("Pine");
        AttachComponent<MeshFilter>(prefab).SetSharedMesh(&mesh);
        MeshRenderer& renderer = AttachComponent<MeshRenderer>(prefab);
        renderer.ResizeMaterials(materialCount);
        for (int32_t slot = 0; slot < materialCount; ++slot)
            renderer.SetMaterial(Material::CreateMaterialFromSource("Shader \"Tree\" { SubShader { Pass { } } }"),
                                 slot);
        return prefab;
    }

    // Writes the instance list directly, which is why both refreshes follow. With the default of
    // two materials each mesh tree costs two draws, the figure behind the queue sizes in the
    // tests.
    void PlantTrees(std::vector<TreeInstance> trees, int32_t materialCount = 2)
    {
        data.GetDetailDatabase().SetTreePrototypes({TreePrototype{&MakePrefab(materialCount), 1}});
        data.GetDetailDatabase().EditTreeInstances() = std::move(trees);
        data.GetTreeDatabase().RefreshTreeInstances();
        data.GetTreeDatabase().RefreshTreePrototypes();
    }

    // The rotation is dereferenced unchecked, so target must differ from position; equal points
    // give no direction to look in.
    void MoveCamera(const Vector3f& position, const Vector3f& target)
    {
        Transform& transform = *camera.QueryComponent<Transform>();
        transform.SetPosition(position);
        transform.SetRotation(*LookRotationSafe(target - position, Vector3f::kYAxis));
    }

    /// Meshes to 40, a cross-fade of 10, billboards to 1000, at most `maximumMeshTrees` mesh trees.
    void Render(TreeRenderer& renderer, int32_t maximumMeshTrees = 50, bool useLightmapColor = false)
    {
        // The queue is emptied first, so its size afterwards counts this render alone, even when a
        // test renders several times.
        ClearIntermediateRenderers(camera.GetIntermediateRenderers());
        renderer.Render(camera, {}, 40, 1000, 10, maximumMeshTrees, useLightmapColor, 0);
    }

    // Spaces the trees evenly from x0 and stops one step short of x1: 200 trees from 0.49 to 0.51
    // stand 0.1 units apart, the last at 509.9. A count of one gives a tree at x0.
    static std::vector<TreeInstance> Row(size_t count, float x0, float x1, float z)
    {
        std::vector<TreeInstance> trees(count);
        for (size_t i = 0; i < count; ++i)
            trees[i].position = {x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(count), 0, z};
        return trees;
    }

    // Order matters: the device is in place before the engine starts, and the engine before the
    // objects made in it; destruction runs the other way.
    ScopedRecordingDevice device;
    EngineWithResources engine;
    TerrainData& data = *CreateObject<TerrainData>();
    Camera& camera = AttachComponent<Camera>(MakeGameObject<Transform>("Camera"));
};

TEST_F(TreeRendererTest, DrawsNearTreesAsMeshesAndAFarLeafAsOneMeshKeptWhileInView)
{
    // A near leaf of 200 trees 20 units in front of the camera and a far one of 400 trees 500 units ahead.
    std::vector<TreeInstance> trees = Row(200, 0.49f, 0.51f, 0.02f);
    const std::vector<TreeInstance> far = Row(400, 0.4f, 0.6f, 0.5f);
    trees.insert(trees.end(), far.begin(), far.end());
    PlantTrees(trees);
    TreeRenderer renderer(&data, {});
    ASSERT_NE(renderer.GetRootCell(), nullptr);
    MoveCamera({500, 5, 0}, {500, 5, 500});

    Render(renderer);
    ASSERT_TRUE(renderer.GetImposter()->IsSupported());
    ASSERT_EQ(renderer.GetCulling().billboardCells.size(), 1u);
    // Held by reference over the renders below, which is valid only while the renderer keeps its
    // cells.
    TreeCell& leaf = *renderer.GetCulling().billboardCells[0];
    const Mesh* leafMesh = leaf.billboardMesh.Get();
    ASSERT_NE(leafMesh, nullptr);
    EXPECT_EQ(leafMesh->GetVertexCount(), 1600);
    EXPECT_EQ(leafMesh->GetName(), "tree billboard");
    // All 200 near trees are within 40 units, so the cap of 50 decides: 50 become meshes and the
    // other 150 fall back to single billboards.
    EXPECT_EQ(renderer.GetCulling().meshTrees.size(), 50u);
    EXPECT_EQ(renderer.GetCulling().billboardTrees.size(), 150u);
    // Two materials a mesh tree, one draw for the single billboards and one for the leaf.
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 102u);

    // The mesh is kept while the leaf stays in view, only re-sorted for a new sector.
    MoveCamera({700, 5, 0}, {500, 5, 500});
    Render(renderer);
    EXPECT_EQ(std::ranges::count(renderer.GetCulling().billboardCells, &leaf), 1);
    EXPECT_EQ(leaf.billboardMesh.Get(), leafMesh);
    EXPECT_EQ(leaf.cachedSector, 8);

    // Looking away, it loses the mesh; back in view it builds a new one.
    MoveCamera({500, 5, 0}, {500, 5, -500});
    Render(renderer);
    EXPECT_EQ(std::ranges::count(renderer.GetCulling().billboardCells, &leaf), 0);
    EXPECT_EQ(leaf.billboardMesh.Get(), nullptr);
    EXPECT_EQ(leaf.billboardState, BillboardState::Unused);
    MoveCamera({500, 5, 0}, {500, 5, 500});
    Render(renderer);
    EXPECT_NE(leaf.billboardMesh.Get(), nullptr);

    // A change of the lightmap flag builds it again with the new tint.
    const int32_t id = leaf.billboardMesh.Get()->GetInstanceID();
    Render(renderer, 50, true);
    ASSERT_NE(leaf.billboardMesh.Get(), nullptr);
    // IDs are compared because a new mesh may get the address of the destroyed one, so pointers
    // would prove nothing.
    EXPECT_NE(leaf.billboardMesh.Get()->GetInstanceID(), id);
}

TEST_F(TreeRendererTest, MeshTreesBeyondTheMaximumAndWithoutImpostersNoBillboards)
{
    PlantTrees(Row(20, 0.49f, 0.51f, 0.03f));
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});

    Render(renderer, 5);
    EXPECT_EQ(renderer.GetCulling().meshTrees.size(), 5u);
    EXPECT_EQ(renderer.GetCulling().billboardTrees.size(), 15u);
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 11u) << "ten mesh draws and one overflow mesh";

    // Without render textures the trees beyond the billboard start are not drawn at all.
    RenderTexture::SetEnabled(false);
    Render(renderer, 5);
    // Switched back before the checks, as the setting is static and would otherwise carry over
    // into later tests.
    RenderTexture::SetEnabled(true);
    EXPECT_FALSE(renderer.GetImposter()->IsSupported());
    EXPECT_EQ(renderer.GetDistances().treeDistanceSqr, 1600);
    EXPECT_TRUE(renderer.GetCulling().billboardCells.empty());
    // 5 trees times 2 materials; the 15 over the cap get no billboard.
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 10u);
}

TEST_F(TreeRendererTest, TheSingleBillboardMeshKeepsTheNearestTreesWithinTheVertexLimit)
{
    // Every tree within the mesh distance, but none allowed as a mesh: all are single billboards.
    PlantTrees(Row(16400, 0.48f, 0.52f, 0.03f));
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    Render(renderer, 0);
    // The culling list keeps all 16400 trees; the limit shows only in the mesh built from it.
    ASSERT_EQ(renderer.GetCulling().billboardTrees.size(), 16400u);
    ASSERT_EQ(camera.GetIntermediateRenderers().size(), 1u);
    const Mesh& mesh = *renderer.GetSingleBillboardMesh();
    // 16383 trees at 4 vertices make 65532, and one more would reach 65536, past what 16 bits can
    // count, so 17 of the 16400 trees are left out. The row's first tree, at x 480, is the
    // farthest from the camera at x 500; a mesh that kept it would reach down to 479.05.
    EXPECT_EQ(mesh.GetVertexCount(), 4 * 16383);
    // The farthest trees, at the ends of the row, were left out; a tree's billboard is 0.95 units to each side.
    EXPECT_GT(mesh.GetBounds().GetMin().x, 480 - 0.95f);
}

TEST_F(TreeRendererTest, AFarLeafOfMoreTreesThanAMeshHoldsShowsTheFirstThatFit)
{
    // No split separates trees that stand at one spot, so they all stay in one leaf, 500 units ahead.
    std::vector<TreeInstance> trees(16400);
    for (TreeInstance& tree : trees)
        tree.position = {0.5f, 0, 0.5f};
    PlantTrees(trees);
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    Render(renderer);
    ASSERT_EQ(renderer.GetCulling().billboardCells.size(), 1u);
    const Mesh* mesh = renderer.GetCulling().billboardCells[0]->billboardMesh.Get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 4 * 16383);
    EXPECT_EQ(mesh->GetSubMeshes()[0].indexCount, 6u * 16383);
}

TEST_F(TreeRendererTest, HandsTheImposterTheDirectionsTowardItsFirstFourLightsPastGaps)
{
    PlantTrees(Row(10, 0.49f, 0.51f, 0.5f));
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    // Each light points down a different axis; the device's vertex lights skip the gap, and so do the directions.
    std::vector<Light*> lights{nullptr};
    const Vector3f pointing[] = {Vector3f::kXAxis, -Vector3f::kXAxis, Vector3f::kYAxis, -Vector3f::kYAxis,
                                 Vector3f::kZAxis};
    for (const Vector3f& axis : pointing) {
        GameObject& object = MakeGameObject<Transform>("Light");
        // A light shines along its local z axis, so turning z onto the axis makes it point that
        // way.
        object.QueryComponent<Transform>()->SetRotation(FromToQuaternion(Vector3f::kZAxis, axis));
        lights.push_back(&AttachComponent<Light>(object));
    }
    const FastPropertyName fifth("_TerrainTreeLightDirections4");
    ClearIntermediateRenderers(camera.GetIntermediateRenderers());
    // Called directly because the helper passes no lights. Of the six entries the first is null,
    // so the four taken are those along +x, -x, +y and -y.
    renderer.Render(camera, lights, 40, 1000, 10, 50, false, 0);

    const ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    for (size_t i = 0; i < 4; ++i) {
        const Vector4f* direction =
            globals.FindVector(FastPropertyName("_TerrainTreeLightDirections" + std::to_string(i)));
        ASSERT_NE(direction, nullptr) << i;
        // Toward the light is the reverse of where it points: the light along +x is stored as (-1,
        // 0, 0), and the sum is zero.
        EXPECT_LT(Magnitude(direction->GetXYZ() + pointing[i]), 1e-5f) << i;
    }
    EXPECT_EQ(globals.FindVector(fifth), nullptr);
}

TEST_F(TreeRendererTest, ANewPrototypeCountGetsANewImposterWithAStripForEach)
{
    PlantTrees(Row(10, 0.49f, 0.51f, 0.5f));
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    Render(renderer);
    const ImposterRenderTexture* first = renderer.GetImposter();
    ASSERT_EQ(first->GetAreas().size(), 1u);
    ASSERT_EQ(renderer.GetCulling().billboardCells.size(), 1u);

    data.GetDetailDatabase().SetTreePrototypes({TreePrototype{&MakePrefab(2), 1}, TreePrototype{&MakePrefab(2), 1}});
    data.GetTreeDatabase().RefreshTreePrototypes();
    Render(renderer);
    EXPECT_NE(renderer.GetImposter(), first);
    EXPECT_EQ(renderer.GetImposter()->GetAreas().size(), 2u);
    ASSERT_EQ(renderer.GetCulling().billboardCells.size(), 1u);
    // The leaf's billboards read the new strip of their prototype.
    const Rectf strip = renderer.GetImposter()->GetAreas()[0];
    // The second vertex of a billboard is on the strip's right edge, so a leaf mesh kept from the
    // first imposter would still hold that imposter's coordinate here.
    EXPECT_EQ(renderer.GetCulling().billboardCells[0]->billboardMesh.Get()->GetUV()[1].x, strip.GetXMax());
}

TEST_F(TreeRendererTest, DrawsOnlyTwoMaterialSweepsWithTheQualityLevelsCutoff)
{
    std::vector<TreeInstance> trees = Row(1, 0.5f, 0.5f, 0.02f);
    PlantTrees(trees, 3);
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    GetQualitySettings().SetSoftVegetation(false);
    Render(renderer);
    const auto& drawn = camera.GetIntermediateRenderers();
    // Three materials on the prefab, yet two draws: the third slot gets none.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(drawn[0]->GetCastShadows());
}

TEST_F(TreeRendererTest, PassesOverMaterialCopiesThatAScriptDestroyed)
{
    PlantTrees(Row(1, 0.5f, 0.5f, 0.02f));
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    const TreeDatabase::Prototype& prototype = data.GetTreeDatabase().GetPrototypes()[0];
    // Each list loses a different slot, so the tree's own draws meet a gap at 0 and the imposter's
    // at 1.
    DestroyObject(prototype.materials[0].GetIfLoaded());
    DestroyObject(prototype.imposterMaterials[1].GetIfLoaded());

    Render(renderer);
    const auto& drawn = camera.GetIntermediateRenderers();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->GetMaterial(0), prototype.materials[1]);
}

TEST_F(TreeRendererTest, IgnoresEveryCallWithoutUsablePrototypesOrOnceItsDataIsGone)
{
    TreeRenderer empty(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    Render(empty);
    empty.ReloadTrees();
    empty.InjectTree({});
    EXPECT_EQ(empty.GetRootCell(), nullptr);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());

    PlantTrees(Row(10, 0.49f, 0.51f, 0.02f));
    TreeRenderer renderer(&data, {});
    Render(renderer);
    EXPECT_FALSE(camera.GetIntermediateRenderers().empty());
    // From here data refers to a destroyed object and must not be used; the renderer has to notice
    // the loss on each call.
    DestroyObject(&data);
    Render(renderer);
    renderer.ReloadTrees();
    renderer.RenderShadowCasters(camera, 100, 10, 0);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());
}

TEST_F(TreeRendererTest, OutlivesTheObjectsItMadeWhenTheGameEndsFirst)
{
    PlantTrees(Row(600, 0.4f, 0.6f, 0.5f));
    // On the heap so that its destruction can be timed: the reset at the end runs the destructor
    // after the objects it made are gone.
    auto renderer = std::make_unique<TreeRenderer>(&data, Vector3f{});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    Render(*renderer);
    ASSERT_NE(renderer->GetBillboardMaterial(), nullptr);
    ASSERT_FALSE(renderer->GetCulling().billboardCells.empty());
    ClearIntermediateRenderers(camera.GetIntermediateRenderers());
    DestroyAllObjects();
    EXPECT_EQ(renderer->GetBillboardMaterial(), nullptr);
    renderer.reset();
}

TEST_F(TreeRendererTest, RebuildingForAFullLeafForgetsTheBillboardCellsItDropped)
{
    // 1000 copies of one tree share a spot, so no split can part them and one leaf holds them all.
    PlantTrees(std::vector<TreeInstance>(1000, Row(1, 0.5f, 0.5f, 0.5f)[0]));
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 0}, {500, 5, 500});
    Render(renderer);
    ASSERT_EQ(renderer.GetCulling().billboardCells.size(), 1u);

    TreeInstance tree = Row(1, 0.5f, 0.5f, 0.5f)[0];
    data.GetTreeDatabase().AddTree(tree);
    renderer.InjectTree(tree);
    // The list holds pointers to cells, so an entry left from before the rebuild would dangle.
    EXPECT_TRUE(renderer.GetCulling().billboardCells.empty());
    Render(renderer);
    ASSERT_EQ(renderer.GetCulling().billboardCells.size(), 1u);
    EXPECT_EQ(renderer.GetCulling().billboardCells[0]->instances.size(), 1001u);
}

TEST_F(TreeRendererTest, TreesOutsideTheViewCastShadowsNearestFirst)
{
    // Trees behind the camera at 10, 20, 30 units.
    std::vector<TreeInstance> trees(3);
    for (size_t i = 0; i < trees.size(); ++i)
        trees[i].position = {0.5f, 0, 0.49f - 0.01f * static_cast<float>(i)};
    PlantTrees(trees);
    TreeRenderer renderer(&data, {});
    MoveCamera({500, 5, 500}, {500, 5, 1000});
    Render(renderer);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());

    renderer.RenderShadowCasters(camera, 100, 2, 0);
    ASSERT_EQ(renderer.GetCulling().meshTrees.size(), 2u);
    // Two of the three trees are allowed, so the one 30 units away is left out; the nearest, at z
    // 0.49, stands last in the list.
    EXPECT_FLOAT_EQ(renderer.GetCulling().meshTrees[1].instance.position.z, 0.49f);
    EXPECT_EQ(camera.GetIntermediateRenderers().size(), 4u);
}

} // namespace
} // namespace Vorna

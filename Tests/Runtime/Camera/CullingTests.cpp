#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

#include <cstdio>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using namespace std::string_literals;

class Culling : public CameraFixture {
protected:
    /// Culls, and gives the names of what is visible, with "-" for what has left the scene and "*" for intermediates.
    static std::string Look(Camera& camera)
    {
        camera.Cull(false);
        std::string names;
        for (const SceneSlot* slot : camera.GetVisibleList())
            names += !slot->renderer ? "-" : slot->instanceID ? FindObject(slot->instanceID)->GetName() : "*";
        return names;
    }

    static void AddIntermediate(int32_t layer, Camera* camera)
    {
        const Matrix4x4f ahead = Matrix4x4f().SetTranslate({0, 0, 10});
        AddIntermediateRenderer(std::make_unique<IntermediateRenderer>(ahead, nullptr, nullptr, layer, true, true, 0),
                                camera);
    }
};

TEST_F(Culling, FollowsTheFrustumTheMaskAndTheLayersDistances)
{
    Camera& camera = MakeCamera();
    camera.SetFieldOfView(90);
    camera.SetAspect(1);
    BoxRenderer& box = MakeBox("A");
    const std::pair<Vector3f, bool> places[] = {
        {{10.9f, 0, 10}, true},  {{11.1f, 0, 10}, false},  {{-11.1f, 0, 10}, false},
        {{0, 11.1f, 10}, false}, {{0, -11.1f, 10}, false}, {{0, 0, -0.1f}, true},
        {{0, 0, -0.3f}, false},  {{0, 0, 1010}, false},    {{0, 0, 990}, true}};
    for (const auto& [position, isSeen] : places) {
        TransformOf(box).SetPosition(position);
        EXPECT_EQ(Look(camera), isSeen ? "A" : "") << position.x << " " << position.y << " " << position.z;
        EXPECT_EQ(box.IsVisible(), isSeen);
    }

    MakeBox("B", {0, 0, 50}).GetGameObject().SetLayer(1);
    MakeBox("C", {0, 0, 51}).GetGameObject().SetLayer(1);
    camera.SetLayerCullDistances({0, 50});
    EXPECT_EQ(Look(camera), "BA");
    camera.SetCullingMask(2);
    EXPECT_EQ(Look(camera), "B");
    camera.SetCullingMask(0);
    EXPECT_EQ(Look(camera), "");
}

TEST_F(Culling, SlotHasAnUnscaledMatrixAndScaledBounds)
{
    Camera& camera = MakeCamera();
    BoxRenderer& box = MakeBox("A");
    Look(camera);
    TransformOf(box).SetLocalTRS({1, 0, 20}, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, {-2, 4, 6});
    Look(camera);

    const SceneSlot& slot = *camera.GetVisibleList()[0];
    EXPECT_THAT(slot.matrix.MultiplyPoint3({1, 0, 0}), IsNear(Vector3f{1, 1, 20}));
    EXPECT_THAT(slot.localAABB.m_Extent, IsNear(Vector3f{1, 2, 3}));
    EXPECT_THAT(slot.worldAABB, IsNear(AABB{{1, 0, 20}, {2, 1, 3}}));
    EXPECT_TRUE(HasAny(slot.transformType, TransformType::NegativeScale));
}

TEST_F(Culling, VisibilityChangesAreToldOnceAcrossCameras)
{
    Camera &left = MakeCamera(), &right = MakeCamera();
    BoxRenderer& box = MakeBox("A");
    RenderFrame();
    EXPECT_EQ(journal.Take(), (Events{"A OnBecameVisible", "A OnWillRenderObject", "A OnWillRenderObject"}));

    DestroyObject(box.QueryComponent<Listener>());
    AttachComponent<Listener>(box.GetGameObject());
    left.SetCullingMask(0);
    RenderFrame();
    EXPECT_EQ(journal.Take(), Events{"A OnWillRenderObject"});
    right.SetEnabled(false);
    EXPECT_EQ(journal.Take(), Events{"A OnBecameInvisible"});

    // It leaves at once, and comes back with the next update.
    left.SetCullingMask(1);
    right.SetEnabled(true);
    RenderFrame();
    journal.Take();
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_EQ(Look(left), "");
    RenderFrame();
    FlushAllCullers();
    EXPECT_EQ(journal.Take(), (Events{"A OnBecameInvisible", "A OnBecameVisible", "A OnWillRenderObject",
                                      "A OnWillRenderObject", "A OnBecameInvisible"}));
}

TEST_F(Culling, KeepsTheOrderWhileScriptsChangeTheScene)
{
    Camera& camera = MakeCamera();
    std::map<char, BoxRenderer*> boxes;
    for (const char name : std::string_view("ABCDEFGH"))
        boxes[name] = &MakeBox({&name, 1});
    const auto destroy = [&boxes](std::string_view names) {
        for (const char name : names)
            DestroyObject(boxes[name]->GetGameObjectPtr());
    };

    journal.on["G OnBecameVisible"] = [&] {
        destroy("HGFEB");
        MakeBox("I");
    };
    journal.on["D OnWillRenderObject"] = [&] { boxes['C']->SetVisible(false); };
    EXPECT_EQ(Look(camera), "--D-A");
    EXPECT_THAT(journal.events, testing::Contains("A OnWillRenderObject"));
    EXPECT_THAT(journal.events, testing::Not(testing::Contains("C OnWillRenderObject")));

    TransformOf(*boxes['A']).SetPosition({0, 0, -10});
    EXPECT_EQ(Look(camera), "ID");

    DestroyObject(&GetScene());
    EXPECT_FALSE(boxes['D']->IsInScene());
    EXPECT_EQ(Look(camera), "");
}

TEST_F(Culling, WhatAScriptDestroysWhileTheCameraCullsIsNotDrawn)
{
    MakeCamera();
    std::vector<BoxRenderer*> boxes;
    for (const char name : std::string_view("ABCDEFGHIJKLMNOPQRST")) {
        boxes.push_back(&MakeBox({&name, 1}));
        GiveOnePassMaterials(*boxes.back(), 1);
    }
    journal.on["A OnWillRenderObject"] = [&] {
        for (BoxRenderer* box : std::span(boxes).subspan(1))
            DestroyObject(box->GetGameObjectPtr());
        boxes.resize(1);
    };
    RenderFrame();
    EXPECT_THAT(journal.events, testing::Contains("A Render"));
    EXPECT_THAT(journal.events, testing::Not(testing::Contains("B Render")));
    journal.Take();
    RenderFrame();
    EXPECT_EQ(std::ranges::count(journal.Take(), std::string("A Render")), 1);
}

TEST_F(Culling, IntermediatesComeFirstAndLastOneFrameOrOneRender)
{
    Camera &camera = MakeCamera(), &other = MakeCamera();
    MakeBox("A");
    camera.SetCullingMask(1);
    other.SetEnabled(false);
    AddIntermediate(40, nullptr);
    AddIntermediate(5, nullptr);
    AddIntermediate(0, &camera);
    AddIntermediate(0, &other);
    EXPECT_EQ(Look(camera), "**A");

    RenderFrame();
    other.SetEnabled(true);
    EXPECT_EQ(Look(camera), "A");
    EXPECT_EQ(Look(other), "*A");
}

TEST_F(Culling, OnlyItsOwnCullAndRenderLoopRefuseACamera)
{
    Camera& camera = MakeCamera();
    AttachComponent<Listener>(camera.GetGameObject());
    GiveOnePassMaterials(MakeBox("A"), 1);
    const std::tuple<const char*, int, bool> cases[] = {
        {"A OnBecameVisible", 1, true}, {"A OnWillRenderObject", 2, true}, {"A Render", 1, true},
        {"Camera OnPreCull", 2, false}, {"Camera OnPreRender", 2, false},  {"Camera OnPostRender", 2, false}};
    for (const auto& [event, drawCount, isRefused] : cases) {
        AddIntermediate(0, &camera);
        journal.on[event] = [&] { camera.StandaloneRender(RenderFlags::SetTarget); };
        RenderFrame();
        EXPECT_EQ(std::ranges::count(journal.Take(), "A Render"), drawCount) << event;
        EXPECT_EQ(log.Take(), isRefused ? Events{kRecursionError} : Events{}) << event;
    }
}

TEST_F(Culling, FlushDuringDrawingIsLoggedAndWaits)
{
    Camera& camera = MakeCamera();
    GiveOnePassMaterials(MakeBox("A"), 2);
    Look(camera);
    journal.Take();
    journal.on["A Render"] = [&] { camera.SetDepth(1); };
    camera.Render(RenderFlags::SetTarget);

    EXPECT_THAT(log.Take(), ElementsAre(StartsWith("Flushing Culler but we havent completed rendering.")));
    EXPECT_EQ(journal.Take(), (Events{"A Render", "A Render", "A OnBecameInvisible"}));
    EXPECT_THAT(camera.GetVisibleList(), IsEmpty());
}

TEST_F(Culling, SurvivesACameraThatIsDestroyedAtAnyPoint)
{
    Camera& bystander = MakeCamera("Bystander", 1);
    bystander.SetCullingMask(0);
    BoxRenderer& box = MakeBox("A");
    box.ResizeMaterials(2);
    for (const char* event : {"Camera OnPreCull", "A OnBecameVisible", "A OnWillRenderObject", "Camera OnPreRender",
                              "A Render", "Camera OnPostRender"}) {
        Camera& camera = MakeCamera();
        AttachComponent<Listener>(camera.GetGameObject());
        AddIntermediate(0, &camera);
        journal.on[event] = [&] { DestroyObject(camera.GetGameObjectPtr()); };
        RenderFrame();

        EXPECT_THAT(journal.on, IsEmpty()) << event;
        EXPECT_FALSE(box.IsVisible()) << event;
        EXPECT_EQ(GetRenderManager().GetOnScreenCameras().size(), 1u) << event;
        EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &bystander) << event;
        EXPECT_THAT(log.Take(), testing::Each(StartsWith("Flushing Culler")));
    }
}

TEST_F(Culling, LightmapIndexMustFitAByte)
{
    BoxRenderer& box = MakeBox("A");
    const std::tuple<int, int, size_t> cases[] = {{254, 254, 0}, {255, -1, 1}, {0, 0, 0}, {-2, -1, 1}, {-1, -1, 0}};
    for (const auto& [given, kept, errorCount] : cases) {
        box.SetLightmapIndex(given);
        EXPECT_EQ(box.GetLightmapIndex(), kept);
        EXPECT_EQ(log.Take(), Events(errorCount, "Lightmap index must be less than 256"));
    }
}

/// Mesh renderers, whose bounds the scene works out only when it next needs them, and large scenes, which are culled
/// in chunks on the workers.
class CullingMeshes : public Culling {
protected:
    static constexpr int32_t kGridSide = 40; ///< Enough nodes for several chunks.

    ~CullingMeshes() override { StopWorkers(); }

    void StartWorkers()
    {
        InitializeJobScheduler();
        m_HasWorkers = true;
    }
    void StopWorkers()
    {
        if (std::exchange(m_HasWorkers, false))
            DestroyJobScheduler();
    }

    /// A unit cube about the place; it joins the scene at the next update.
    MeshRenderer& MakeMesh(const std::string& name, const Vector3f& position)
    {
        if (!m_Mesh) {
            m_Mesh = &MakeObject<Mesh>();
            m_Mesh->SetVertices(std::vector<Vector3f>{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
            m_Mesh->RecalculateBounds();
        }
        GameObject& object = MakeGameObject<Transform, MeshFilter, MeshRenderer, Listener>(name);
        object.QueryComponent<MeshFilter>()->SetSharedMesh(m_Mesh);
        TransformOf(object).SetPosition(position);
        return *object.QueryComponent<MeshRenderer>();
    }

    static Transform& TransformOf(const GameObject& object) { return *object.QueryComponent<Transform>(); }
    using CameraFixture::TransformOf;

    /// The grid spreads beyond the frustum on every side, at a depth of 30.
    std::vector<MeshRenderer*> MakeGrid()
    {
        std::vector<MeshRenderer*> grid;
        for (int32_t i = 0; i < kGridSide * kGridSide; ++i) {
            const float x = static_cast<float>(i % kGridSide - kGridSide / 2) * 1.5f;
            const float y = static_cast<float>(i / kGridSide - kGridSide / 2) * 1.5f;
            grid.push_back(&MakeMesh("M" + std::to_string(i), {x, y, 30}));
        }
        Renderer::UpdateAllRenderers();
        return grid;
    }

    /// The names that the camera sees, and the exact bits of each slot's bounds and matrix.
    static std::string LookClosely(Camera& camera)
    {
        std::string seen = Look(camera) + "\n";
        for (const SceneSlot* slot : camera.GetVisibleList())
            seen += Bits(slot->worldAABB) + Bits(slot->matrix) + "\n";
        return seen;
    }

    static std::string Bits(const AABB& box)
    {
        return Bits(std::span(&box.m_Center.x, 3)) + Bits(std::span(&box.m_Extent.x, 3));
    }
    static std::string Bits(const Matrix4x4f& matrix) { return Bits(std::span(matrix.GetPtr(), 16)); }
    static std::string Bits(std::span<const float> values)
    {
        std::string bits;
        for (const float value : values) {
            char text[32];
            std::snprintf(text, sizeof(text), "%a ", static_cast<double>(value));
            bits += text;
        }
        return bits;
    }

    Mesh* m_Mesh = nullptr;
    bool m_HasWorkers = false;
};

TEST_F(CullingMeshes, MovedBoundsAreUpToDateForEveryReader)
{
    Camera& camera = MakeCamera();
    MeshRenderer& mesh = MakeMesh("A", {0, 0, 10});
    Renderer::UpdateAllRenderers();
    Scene& scene = GetScene();
    const auto boundsAt = [](const Vector3f& center) { return AABB{center, {0.5f, 0.5f, 0.5f}}; };
    const auto walked = [&] {
        AABB bounds;
        scene.ForEachRenderer(nullptr, [&](const SceneNode& node, bool) { bounds = node.worldAABB; });
        return bounds;
    };
    const auto culled = [&] {
        Look(camera);
        return camera.GetVisibleList().empty() ? AABB{} : camera.GetVisibleList()[0]->worldAABB;
    };
    // A script that hears of the cull moves it on: what is drawn has the bounds of now.
    const auto drawn = [&] {
        journal.on["A OnWillRenderObject"] = [&] { TransformOf(mesh).SetPosition({3, 0, 10}); };
        RenderFrame();
        return camera.GetVisibleList().empty() ? AABB{} : camera.GetVisibleList()[0]->worldAABB;
    };
    const std::tuple<const char*, std::function<AABB()>, Vector3f> readers[] = {
        {"walk", walked, {1, 0, 10}}, {"cull", culled, {1, 0, 10}}, {"drawing", drawn, {3, 0, 10}}};
    for (const auto& [reader, read, center] : readers) {
        SCOPED_TRACE(reader);
        Look(camera);
        TransformOf(mesh).SetPosition({1, 0, 10});
        EXPECT_TRUE(scene.IsRendererBoundsOutOfDate(mesh));
        EXPECT_EQ(read(), boundsAt(center));
        EXPECT_FALSE(scene.IsRendererBoundsOutOfDate(mesh));
        EXPECT_EQ(read(), mesh.GetWorldAABB());
        journal.Take();
    }

    // Moved, then left without its mesh: the bounds were those of the mesh.
    TransformOf(mesh).SetPosition({2, 0, 10});
    DestroyObject(std::exchange(m_Mesh, nullptr));
    EXPECT_EQ(walked(), boundsAt({2, 0, 10}));
}

TEST_F(CullingMeshes, LargeSceneIsSeenAndToldTheSameWithAndWithoutWorkers)
{
    const auto play = [this](bool hasWorkers) {
        if (hasWorkers)
            StartWorkers();
        Camera& camera = MakeCamera();
        const std::vector<MeshRenderer*> grid = MakeGrid();
        MeshRenderer* added = nullptr;
        // In the middle of the walk, a script moves one that is yet to come into view and another out of it, destroys a
        // third, adds a renderer and hides a layer; the nodes after it are culled as they then stand.
        journal.on["M820 OnBecameVisible"] = [&] {
            TransformOf(*grid[1500]).SetPosition({0, 0, 30});
            TransformOf(*grid[900]).SetPosition({0, 0, -30});
            DestroyObject(grid[1020]->GetGameObjectPtr());
            added = &MakeMesh("N", {0, 0, 20});
            grid[1060]->GetGameObject().SetLayer(1);
        };
        camera.SetCullingMask(1);
        std::string transcript = LookClosely(camera);

        // Every cube turns, as in a crowd; a script that sees one come into view moves another that comes later.
        for (MeshRenderer* mesh : grid) {
            if (mesh != grid[1020])
                TransformOf(*mesh).SetLocalEulerAngles({0, 30, 10});
        }
        TransformOf(*grid[1610 - kGridSide]).SetPosition({0, 0, 30});
        journal.on["M1570 OnBecameVisible"] = [&] { TransformOf(*grid[1595]).SetPosition({1, 1, 30}); };
        transcript += LookClosely(camera);
        RenderFrame();
        transcript += LookClosely(camera);
        for (const std::string& event : journal.Take())
            transcript += event + "\n";

        DestroyObject(&camera.GetGameObject());
        DestroyObject(added->GetGameObjectPtr());
        for (MeshRenderer* mesh : grid) {
            if (mesh != grid[1020])
                DestroyObject(mesh->GetGameObjectPtr());
        }
        StopWorkers();
        journal.Take();
        return transcript;
    };

    const std::string alone = play(false);
    for (const auto& [event, isHeard] :
         {std::pair{"M1500", true}, {"M900", false}, {"M1060", false}, {"M1020", false}, {"M1595", true}, {"N", true}})
        EXPECT_EQ(alone.find("\n"s + event + " OnBecameVisible\n") != std::string::npos, isHeard) << event;
    const std::string spread = play(true);
    EXPECT_TRUE(alone == spread) << "Where they part: " << std::ranges::mismatch(alone, spread).in1 - alone.begin();
}

TEST_F(CullingMeshes, BoundsThatWaitFollowTheirNodesWhenTheSceneClosesItsGaps)
{
    StartWorkers();
    Camera& camera = MakeCamera();
    constexpr int32_t kCount = 3000, kDestroyed = 1600;
    std::vector<MeshRenderer*> meshes;
    for (int32_t i = 0; i < kCount; ++i)
        meshes.push_back(&MakeMesh("M" + std::to_string(i), {0, 0, 30}));
    Renderer::UpdateAllRenderers();
    Look(camera);

    // Every odd one moves out of view; then the oldest leave, so that the scene closes its gaps on the way.
    for (int32_t i = 0; i < kCount; ++i)
        TransformOf(*meshes[i]).SetPosition({i % 2 ? 100.0f : 0.0f, 0, 30});
    for (int32_t i = 0; i < kDestroyed; ++i)
        DestroyObject(meshes[i]->GetGameObjectPtr());

    EXPECT_EQ(Look(camera).size(), static_cast<size_t>((kCount - kDestroyed) / 2 * 5));
    size_t walked = 0;
    GetScene().ForEachRenderer(nullptr, [&](const SceneNode& node, bool) {
        EXPECT_EQ(node.worldAABB, node.renderer->GetWorldAABB());
        walked += node.worldAABB.m_Center == (Vector3f{100, 0, 30});
    });
    EXPECT_EQ(walked, static_cast<size_t>((kCount - kDestroyed) / 2));
}

} // namespace
} // namespace Vorna

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Support/Allocations/AllocationCount.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Scene/SceneFixture.h"

#include <latch>
#include <optional>

namespace Vorna {
namespace {

constexpr float kLeft = -0.25f, kRight = 0.75f;

/// A square of side 1 around the origin that faces the camera. Each vertex follows bone 0 alone, whose bind pose is
/// the identity, so the square stands where the bone stands.
Mesh& MakeSquare(bool hasWeights = true)
{
    Mesh& mesh = MakeObject<Mesh>();
    mesh.SetVertices(std::vector<Vector3f>{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
    if (hasWeights) {
        mesh.SetBoneWeights(std::vector<BoneInfluence>(4, BoneInfluence{.weight = {1}}));
        mesh.SetBindposes(std::array{Matrix4x4f::kIdentity});
    }
    return mesh;
}

/// Keeps every worker in a job of its own for its lifetime, so that the jobs submitted meanwhile all wait in the queue
/// until the waiting thread runs them.
class BusyWorkers {
public:
    explicit BusyWorkers(JobScheduler& scheduler)
        : m_Scheduler(scheduler), m_Group(scheduler.AllocateJobGroup()), m_Held(scheduler.GetWorkerCount())
    {
        for (int32_t i = 0; i < scheduler.GetWorkerCount(); ++i)
            scheduler.SubmitJob(m_Group, Hold, this);
        m_Held.wait();
    }
    ~BusyWorkers()
    {
        m_Released.count_down();
        m_Scheduler.WaitForGroup(m_Group);
    }

private:
    static int32_t Hold(void* self)
    {
        BusyWorkers& busy = *static_cast<BusyWorkers*>(self);
        busy.m_Held.count_down();
        busy.m_Released.wait();
        return 0;
    }

    JobScheduler& m_Scheduler;
    JobGroupID m_Group;
    std::latch m_Held;
    std::latch m_Released{1};
};

class Skinning : public SceneFixture {
protected:
    SkinnedMeshRenderer& AddSkin(Mesh& mesh)
    {
        SkinnedMeshRenderer& skin = AttachComponent<SkinnedMeshRenderer>(MakeGameObject<Transform>("Skin"));
        skin.ResizeMaterials(1);
        skin.SetMaterial(&m_White, 0);
        skin.SetBones({&m_Bone});
        skin.SetSharedMesh(&mesh);
        return skin;
    }

    /// Whether the square covers these two points.
    std::pair<bool, bool> LookAtLeftAndRight()
    {
        const Picture picture = Render();
        const auto isLit = [&](float x) { return ColorAt(picture, {x, 0, 0}).r > 0.5f; };
        return {isLit(kLeft), isLit(kRight)};
    }

    Material& m_White = MakeUnlitMaterial(ColorRGBA::kWhite);
    Transform& m_Bone = *MakeGameObject<Transform>("Bone").QueryComponent<Transform>();
};
VORNA_ON_EVERY_BACK_END(Skinning);

using Sides = std::pair<bool, bool>;

TEST_P(Skinning, FollowsItsBonesEachFrameWithOrWithoutWorkers)
{
    for (const bool hasWorkers : {false, true}) {
        SCOPED_TRACE(hasWorkers);
        if (hasWorkers)
            InitializeJobScheduler();
        m_Bone.SetPosition({});
        SkinnedMeshRenderer& skin = AddSkin(MakeSquare());
        EXPECT_EQ(LookAtLeftAndRight(), Sides(true, false));
        m_Bone.SetPosition({0.5f, 0, 0});
        EXPECT_EQ(LookAtLeftAndRight(), Sides(false, true));
        DestroyObject(skin.GetGameObjectPtr());
        if (hasWorkers)
            DestroyJobScheduler();
    }
}

TEST_P(Skinning, SkinsManyRenderersOnTheWorkersEachAfterItsOwnBonesWithoutAllocating)
{
    InitializeJobScheduler();
    // More renderers than workers, so that some wait in the queue while others are skinned.
    constexpr int32_t kSkinCount = 40;
    std::vector<std::pair<SkinnedMeshRenderer*, Transform*>> skins;
    for (int32_t i = 0; i < kSkinCount; ++i) {
        Transform& bone = *MakeGameObject<Transform>("Bone").QueryComponent<Transform>();
        SkinnedMeshRenderer& skin = AddSkin(MakeSquare());
        skin.SetBones({&bone});
        skin.SetUpdateWhenOffscreen(true);
        skins.emplace_back(&skin, &bone);
    }
    Render();
    ASSERT_EQ(SkinnedMeshRenderer::CountSkinList(), static_cast<size_t>(kSkinCount));

    // With the workers busy, every job of a pass waits in the queue at once.
    for (const auto& [step, areWorkersBusy] : {std::pair{1.0f, false}, {2.0f, true}, {3.0f, false}, {4.0f, true}}) {
        for (int32_t i = 0; i < kSkinCount; ++i)
            skins[i].second->SetPosition({step * static_cast<float>(i), -step, 3});
        std::optional<BusyWorkers> busy;
        if (areWorkersBusy)
            busy.emplace(*GetJobScheduler());
        const int64_t before = CountAllocations();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
        EXPECT_EQ(CountAllocations() - before, 0) << step;
        busy.reset();
        for (int32_t i = 0; i < kSkinCount; ++i)
            EXPECT_EQ(skins[i].first->GetLocalAABB().m_Center, (Vector3f{step * static_cast<float>(i), -step, 3})) << i;
    }
    for (const auto& [skin, bone] : skins)
        DestroyObject(skin->GetGameObjectPtr());
    DestroyJobScheduler();
}

TEST_P(Skinning, OnlyWhatIsSeenIsSkinnedEachFrame)
{
    SkinnedMeshRenderer& seen = AddSkin(MakeSquare());
    SkinnedMeshRenderer& unseen = AddSkin(MakeSquare());
    // Behind the camera.
    Transform& unseenBone = *MakeGameObject<Transform>("Far").QueryComponent<Transform>();
    unseenBone.SetPosition({0, 0, -20});
    unseen.SetBones({&unseenBone});
    Render();
    EXPECT_EQ(SkinnedMeshRenderer::CountSkinList(), 1u);
    EXPECT_TRUE(seen.IsVisible());
    EXPECT_FALSE(unseen.IsVisible());

    // It keeps the bounds of its first pose, until it is made to follow its bones off screen too.
    unseenBone.SetPosition({0, 0, -30});
    Render();
    EXPECT_EQ(unseen.GetLocalAABB().m_Center, (Vector3f{0, 0, -20}));
    unseen.SetUpdateWhenOffscreen(true);
    Render();
    EXPECT_EQ(SkinnedMeshRenderer::CountSkinList(), 2u);
    EXPECT_EQ(unseen.GetLocalAABB().m_Center, (Vector3f{0, 0, -30}));
}

TEST_P(Skinning, AnotherMeshBringsItsOwnBoundsAndBuffer)
{
    // Off to the right, out of view.
    Mesh& away = MakeSquare();
    away.SetBindposes(std::array{Matrix4x4f().SetTranslate({3, 0, 0})});
    SkinnedMeshRenderer& skin = AddSkin(away);
    EXPECT_EQ(LookAtLeftAndRight(), Sides(false, false));

    // With the old bounds it would be culled.
    skin.SetSharedMesh(&MakeSquare());
    EXPECT_EQ(LookAtLeftAndRight(), Sides(true, false));
    EXPECT_EQ(skin.GetLocalAABB().m_Center, Vector3f::kZero);

    // Neither without weights nor without a mesh is anything left of the last one's buffer drawn.
    skin.SetSharedMesh(&MakeSquare(false));
    EXPECT_EQ(LookAtLeftAndRight(), Sides(false, false));
    skin.SetSharedMesh(nullptr);
    EXPECT_EQ(LookAtLeftAndRight(), Sides(false, false));
}

TEST_P(Skinning, AnyQualityUsesTheBonesThatItCan)
{
    // Half of each vertex follows a bone that stays at the origin.
    Mesh& mesh = MakeSquare();
    mesh.SetBoneWeights(std::vector<BoneInfluence>(4, BoneInfluence{.weight = {0.5f, 0.5f}, .boneIndex = {0, 1}}));
    mesh.SetBindposes(std::array{Matrix4x4f::kIdentity, Matrix4x4f::kIdentity});
    Transform& still = *MakeGameObject<Transform>("Still").QueryComponent<Transform>();
    SkinnedMeshRenderer& skin = AddSkin(mesh);
    skin.SetBones({&m_Bone, &still});
    skin.SetUpdateWhenOffscreen(true);
    m_Bone.SetPosition({2, 0, 0});

    const std::pair<int32_t, float> kCases[] = {{1, 2}, {2, 1}, {3, 1}, {4, 1}, {9, 1}, {-5, 2}};
    for (const auto& [quality, center] : kCases) {
        skin.SetQuality(quality);
        Render();
        EXPECT_EQ(skin.GetLocalAABB().m_Center, (Vector3f{center, 0, 0})) << quality;
    }
}

} // namespace
} // namespace Vorna

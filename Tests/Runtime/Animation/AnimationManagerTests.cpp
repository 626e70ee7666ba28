/*
 * Tests when an animation is in the manager's frame list, in its physics list or in neither, and
 * what happens to its time meanwhile. Most tests play a clip, change one condition such as the
 * enabled flag, visibility or physics mode, and then read list membership and state times. The
 * last test writes a small data folder and loads it, to see a culling flag carried over from a
 * renderer's older fields.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Animation/AnimationFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {
namespace {

using AnimationUpdates = AnimationFixture;

constexpr int32_t kLoop = 2;

// Compares addresses, so another animation with equal contents does not count as a member.
bool IsIn(List<Animation>& list, const Animation& animation)
{
    return std::ranges::any_of(list, [&](const Animation& member) { return &member == &animation; });
}

TEST_F(AnimationUpdates, JoinsAListOnlyWithStatesAndWhileEnabled)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
    // An active component without states stays out of the lists. Play then builds the states, and
    // with them the animation joins.
    animation.ActivateComponent(ActivationMode::Default);
    EXPECT_FALSE(animation.IsInManagerList());
    animation.Play("walk", 0);
    EXPECT_TRUE(IsIn(GetAnimationManager().GetFrameList(), animation));

    animation.SetEnabled(false);
    EXPECT_FALSE(animation.IsInManagerList());
    animation.SetEnabled(true);
    EXPECT_TRUE(animation.IsInManagerList());
}

TEST_F(AnimationUpdates, AnimatePhysicsMovesToTheListThatTheFlagNames)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
    animation.Play("walk", 0);
    // Every value comes twice in a row, so setting the flag to what it already is gets covered
    // too. Both lists are looked at in each pass, which also catches an animation that is in two
    // lists or in none.
    for (const bool physics : {true, true, false, false}) {
        animation.SetAnimatePhysics(physics);
        EXPECT_EQ(IsIn(GetAnimationManager().GetPhysicsList(), animation), physics);
        EXPECT_EQ(IsIn(GetAnimationManager().GetFrameList(), animation), !physics);
    }
}

TEST_F(AnimationUpdates, AnimatePhysicsAdvancesOncePerFixedStep)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MoveX(MakeClip("walk", kLoop), "", {{0, 0}, {10, 10}})});
    animation.SetAnimatePhysics(true);
    animation.Play("walk", 0);
    TimeManager& time = GetTimeManager();
    time.SetFixedDeltaTime(0.02f);
    AnimationState& state = *animation.GetState("walk");

    // This update runs outside a fixed step, so an animation in the physics list must not move.
    Advance(0.1);
    EXPECT_EQ(state.GetTime(), 0);
    std::vector<double> times;
    // StepFixed returns true as long as a fixed step is due. The same manager update that left the
    // state alone above now advances it, as it runs within a fixed step.
    while (time.StepFixed()) {
        GetAnimationManager().Update();
        times.push_back(state.GetTime());
    }
    ASSERT_GE(times.size(), 2u);
    // Compares neighbouring steps and leaves the first time open, since the first step need not
    // begin on a multiple of 0.02.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.02, 1e-5);
    // The curve runs from 0 to 10 in ten seconds, so the position equals the state's time.
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, times.back(), 1e-4);
}

TEST_F(AnimationUpdates, ACulledAnimationRejoinsWhenCullingIsSwitchedOff)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AttachComponent<MeshRenderer>(gameObject);
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
    animation.SetAnimateOnlyIfVisible(true);
    animation.Play("walk", 0);
    // Nothing has reported the renderer as seen yet. Play therefore starts the state but leaves
    // the animation out of the lists, with the renderer registered to bring it back.
    EXPECT_FALSE(animation.IsVisible());
    EXPECT_FALSE(animation.IsInManagerList());
    EXPECT_EQ(animation.GetCullingRenderers().size(), 1u);

    animation.SetAnimateOnlyIfVisible(false);
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
    // The link has two ends, the animation's renderer list and the renderer's pointer back.
    // Switching culling off has to clear both.
    EXPECT_EQ(gameObject.QueryComponent<MeshRenderer>()->GetCullingAnimation(), nullptr);
}

TEST_F(AnimationUpdates, ASeenAnimationCatchesUpAtOnce)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AttachComponent<MeshRenderer>(gameObject);
    Animation& animation = AddAnimation(gameObject, {&MoveX(MakeClip("walk", kLoop), "", {{0, 0}, {10, 10}})});
    animation.SetAnimateOnlyIfVisible(true);
    animation.Play("walk", 0);
    // Taken right after Play, so the difference to the current time is what the state has to make
    // up.
    const double start = GetTimeManager().GetCurTime();
    Advance(0.5);
    EXPECT_EQ(animation.GetState("walk")->GetTime(), 0);
    // No manager update follows. Becoming visible must itself move the state over the missed half
    // second and write the pose.
    animation.SetVisible(true);
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_NEAR(animation.GetState("walk")->GetTime(), GetTimeManager().GetCurTime() - start, 1e-6);
    EXPECT_GT(TransformOf(gameObject).GetLocalPosition().x, 0);
}

TEST_F(AnimationUpdates, TwoCullingAnimationsInOneHierarchyTurnTheParentsOff)
{
    GameObject& parent = MakeGameObject<Transform>("Wizard");
    GameObject& child = MakeGameObject<Transform>("Staff");
    TransformOf(child).SetParent(&TransformOf(parent));
    AttachComponent<MeshRenderer>(child);
    Animation& childAnimation = AddAnimation(child, {&MakeClip("glow")});
    childAnimation.SetAnimateOnlyIfVisible(true);
    // The order decides the outcome: the child claims its renderer first, so the parent finds it
    // taken when it builds its own states. The parent then gives up culling and joins the list
    // like an unculled animation, while the child keeps its claim.
    childAnimation.BuildAnimationStates();

    Animation& parentAnimation = AddAnimation(parent, {&MakeClip("walk")});
    parentAnimation.SetAnimateOnlyIfVisible(true);
    LogCapture log;
    parentAnimation.BuildAnimationStates();
    EXPECT_TRUE(log.Contains("Multiple visibility culling animations in the same hierarchy, animation culling for "
                             "animation component in Wizard will be turned off."));
    EXPECT_FALSE(parentAnimation.GetAnimateOnlyIfVisible());
    EXPECT_TRUE(parentAnimation.IsInManagerList());
    EXPECT_TRUE(childAnimation.GetAnimateOnlyIfVisible());
    EXPECT_EQ(child.QueryComponent<MeshRenderer>()->GetCullingAnimation(), &childAnimation);
}

TEST_F(AnimationUpdates, ADestroyedRendererLeavesItsAnimation)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    MeshRenderer& renderer = AttachComponent<MeshRenderer>(gameObject);
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
    animation.SetAnimateOnlyIfVisible(true);
    animation.BuildAnimationStates();
    ASSERT_EQ(animation.GetCullingRenderers().size(), 1u);
    // The renderer has to take itself off the animation's list when it goes, or the list would
    // keep a pointer to a destroyed object.
    DestroyObject(&renderer);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
}

TEST_F(AnimationUpdates, ADisabledAnimationContinuesFromItsTime)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk", kLoop)});
    animation.Play("walk", 0);
    Advance(0.1);
    const double before = animation.GetState("walk")->GetTime();
    animation.SetEnabled(false);
    Advance(0.1);
    EXPECT_EQ(animation.GetState("walk")->GetTime(), before);
    animation.SetEnabled(true);
    Advance(0.1);
    // The last step alone would add 0.1, and together with the step spent disabled it makes 0.2.
    // The bound of 0.15 lies between them, so it holds only if the disabled span is made up after
    // enabling.
    EXPECT_GT(animation.GetState("walk")->GetTime(), before + 0.15);
}

// Older skinned renderers named the animation that their visibility culls, first as "m_Animation". A renderer that
// updates off screen culls nothing.
TEST(AnimationCullingData, FollowsTheFormerFieldOfAnOldSkinnedRenderer)
{
    struct Case {
        const char* field;
        bool updateWhenOffscreen;
        bool culled;
    };
    // The first two cases differ in the field's name alone. The third shows that a renderer
    // updating off screen leaves the animation's flag as stored.
    for (const auto& [field, updateWhenOffscreen, culled] :
         {Case{"m_DisableAnimationWhenOffscreen", false, true}, Case{"m_Animation", false, true},
          Case{"m_DisableAnimationWhenOffscreen", true, false}}) {
        SCOPED_TRACE(field + std::string(updateWhenOffscreen ? " updating off screen" : ""));
        const LogCapture log;
        const TemporaryFolder folder;
        SetBasePath(folder.GetPath());
        PlayerPersistentManager manager;
        const ScopedEngine engine;
        GameData game;
        DataFile& file = game.AddFile("old");
        const StoredGameObject object = file.AddGameObject("Wizard");
        // Stored as false, so a true value after loading can only have come from the renderer.
        const StoredObject& animation = object.AddComponent(ClassID::Animation).Set("m_AnimateOnlyIfVisible", false);
        StoredObject& skin = object.AddComponent(ClassID::SkinnedMeshRenderer);
        skin.Set("m_UpdateWhenOffscreen", updateWhenOffscreen);
        // The former field is added by hand beside a stored version of 1, which makes the
        // renderer's data read as old.
        skin.fields.SetVersion(1).AddField(Field::Reference(field, "Animation", animation));
        ASSERT_TRUE(game.Write(folder.GetPath()));

        // The renderer is resolved before the animation's flag is read, because the flag is
        // carried over from the renderer's data.
        ASSERT_TRUE(
            PPtr<SkinnedMeshRenderer>(manager.GetInstanceIDForPathID(skin.reference.fileName, skin.reference.pathID)));
        const Animation* loaded =
            PPtr<Animation>(manager.GetInstanceIDForPathID(animation.reference.fileName, animation.reference.pathID));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetAnimateOnlyIfVisible(), culled);
        // Carrying the old field over must not log anything.
        EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
    }
}

} // namespace
} // namespace Vorna

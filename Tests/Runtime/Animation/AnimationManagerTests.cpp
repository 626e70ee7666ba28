#include "Runtime/Renderers/MeshRenderer.h"
#include "Tests/Runtime/Animation/AnimationFixture.h"

namespace Vorna {
namespace {

using AnimationUpdates = AnimationFixture;

constexpr int32_t kLoop = 2;

bool IsIn(List<Animation>& list, const Animation& animation)
{
    return std::ranges::any_of(list, [&](const Animation& member) { return &member == &animation; });
}

TEST_F(AnimationUpdates, JoinsAListOnlyWithStatesAndWhileEnabled)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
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

    Advance(0.1);
    EXPECT_EQ(state.GetTime(), 0);
    std::vector<double> times;
    while (time.StepFixed()) {
        GetAnimationManager().Update();
        times.push_back(state.GetTime());
    }
    ASSERT_GE(times.size(), 2u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.02, 1e-5);
    EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, times.back(), 1e-4);
}

TEST_F(AnimationUpdates, ACulledAnimationRejoinsWhenCullingIsSwitchedOff)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AttachComponent<MeshRenderer>(gameObject);
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
    animation.SetAnimateOnlyIfVisible(true);
    animation.Play("walk", 0);
    EXPECT_FALSE(animation.IsVisible());
    EXPECT_FALSE(animation.IsInManagerList());
    EXPECT_EQ(animation.GetCullingRenderers().size(), 1u);

    animation.SetAnimateOnlyIfVisible(false);
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
    EXPECT_EQ(gameObject.QueryComponent<MeshRenderer>()->GetCullingAnimation(), nullptr);
}

TEST_F(AnimationUpdates, ASeenAnimationCatchesUpAtOnce)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AttachComponent<MeshRenderer>(gameObject);
    Animation& animation = AddAnimation(gameObject, {&MoveX(MakeClip("walk", kLoop), "", {{0, 0}, {10, 10}})});
    animation.SetAnimateOnlyIfVisible(true);
    animation.Play("walk", 0);
    const double start = GetTimeManager().GetCurTime();
    Advance(0.5);
    EXPECT_EQ(animation.GetState("walk")->GetTime(), 0);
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
    EXPECT_GT(animation.GetState("walk")->GetTime(), before + 0.15);
}

} // namespace
} // namespace Vorna

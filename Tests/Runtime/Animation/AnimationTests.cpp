/*
 * Tests the animation component as its callers use it: adding and removing clips, playing, fading,
 * queueing, stopping and synchronising states, and the layout of its stored fields. States are
 * built from the clip list when a call such as Play or GetState first needs them. Queued clips run
 * as clones with names of their own, so many tests compare the list of state names to see which
 * clones are left.
 */
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Animation/AnimationFixture.h"

namespace Vorna {
namespace {

using AnimationTest = AnimationFixture;

constexpr int32_t kOnce = 1, kLoop = 2, kPingPong = 4;
// The first stops just the states in the layer of the one being played, the second those of every
// layer.
constexpr int32_t kSameLayer = 0, kAllLayers = 4;

// Builds the states first, so it also works on a component that has not played yet. Names come in
// the order of the states and may repeat, as clones of one clip share a name.
std::vector<std::string> StateNames(Animation& animation)
{
    animation.BuildAnimationStates();
    std::vector<std::string> names;
    for (size_t i = 0; i < animation.GetStateCount(); ++i)
        names.push_back(animation.GetStateAtIndex(i).GetName());
    return names;
}

TEST_F(AnimationTest, BuildsOneStateForEachClipThatLoads)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& walk = MakeClip("walk");
    AnimationClip& jump = MakeClip("jump", kPingPong);
    // The null entry counts as a clip below but gets no state.
    Animation& animation = AddAnimation(gameObject, {&walk, nullptr, &jump});
    // Serves as the default for clips with wrap mode 0, such as walk. Jump brings its own mode and
    // keeps it.
    animation.SetWrapMode(kLoop);

    EXPECT_EQ(animation.GetClipCount(), 3);
    EXPECT_EQ(StateNames(animation), (std::vector<std::string>{"walk", "jump"}));
    EXPECT_EQ(animation.GetState("walk")->GetWrapMode(), kLoop);
    EXPECT_EQ(animation.GetState("jump")->GetWrapMode(), kPingPong);
    EXPECT_TRUE(animation.IsInManagerList());
}

TEST_F(AnimationTest, AddClipCopiesUnlessTheClipComesAsItIs)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& walk = MoveX(MakeClip("walk"), "", {{0, 0}, {1, 1}});
    AnimationClip& run = MakeClip("run");
    Animation& animation = AddAnimation(gameObject, {&walk, &run});
    animation.BuildAnimationStates();

    // With the same name, uncut ends and no loop frame there is nothing to change, so the clip is
    // used without a copy. Its former state is replaced, and the new one goes to the end of the
    // list.
    animation.AddClip(walk, "walk", Animation::kUncutFirstFrame, Animation::kUncutLastFrame, false);
    EXPECT_EQ(animation.GetState("walk")->GetClip(), &walk);
    EXPECT_EQ(StateNames(animation), (std::vector<std::string>{"run", "walk"}));

    // A copy is needed here, as renaming the clip itself would also rename it for its other users.
    animation.AddClip(walk, "stroll", Animation::kUncutFirstFrame, Animation::kUncutLastFrame, false);
    AnimationClip* stroll = animation.GetState("stroll")->GetClip();
    ASSERT_NE(stroll, &walk);
    EXPECT_EQ(stroll->GetName(), "stroll");
    // Walk, run and stroll: adding walk again has replaced its entry.
    EXPECT_EQ(animation.GetClipCount(), 3);
}

TEST_F(AnimationTest, AddClipWithALoopFrameAndUncutEndsCoversTheWholeClip)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& walk = MoveX(MakeClip("walk"), "", {{0, 0}, {1, 1}});
    Animation& animation = AddAnimation(gameObject, {});
    // The uncut ends are markers and no real frame numbers. They have to be turned into the clip's
    // own range before the loop frame is added.
    animation.AddClip(walk, "looped", Animation::kUncutFirstFrame, Animation::kUncutLastFrame, true);
    AnimationClip* looped = animation.GetClips().back().Get();
    ASSERT_TRUE(looped);
    const TimeRange range = looped->GetRange();
    // The bounds leave room for the extra frame after the clip's end at 1.
    EXPECT_GT(range.end, 0.99f);
    EXPECT_LT(range.end, 1.1f);
}

TEST_F(AnimationTest, RemovingAClipByNameKeepsItsClonesAndByReferenceNot)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& walk = MakeClip("walk");
    Animation& animation = AddAnimation(gameObject, {&walk});
    animation.Play("walk", kSameLayer);
    animation.QueueCrossFade("walk", 0, 2, kSameLayer);

    // Compares state names, so the clone stays although it plays the same clip.
    animation.RemoveClip("walk");
    EXPECT_EQ(StateNames(animation), (std::vector<std::string>{"walk - Queued Clone"}));

    animation.SetClips({&walk});
    // Compares clips instead, which takes the clone along with the original.
    animation.RemoveClip(walk);
    EXPECT_EQ(animation.GetStateCount(), 0u);
}

TEST_F(AnimationTest, DestroyingAQueuedStateTakesItsEntryAlong)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& walk = MakeClip("walk");
    Animation& animation = AddAnimation(gameObject, {&walk});
    animation.Play("walk", kSameLayer);
    animation.QueueCrossFade("walk", 0, 0, kSameLayer);
    ASSERT_EQ(animation.GetQueue().size(), 1u);
    // The queue entry refers to the clone's state. It has to go together with the state, or the
    // update below would follow a pointer to a destroyed one.
    animation.RemoveClip(walk);
    EXPECT_TRUE(animation.GetQueue().empty());
    Advance(0.1);
}

TEST_F(AnimationTest, PlayingAMissingStateIsLoggedAndFails)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
    LogCapture log;
    EXPECT_FALSE(animation.Play("swim", kSameLayer));
    EXPECT_TRUE(log.Contains("The animation state swim could not be played because it couldn't be found!\nPlease "
                             "attach an animation clip with the name 'swim' or call this function only for existing "
                             "animations."));
    // A failed call must leave the component able to play what it does have.
    EXPECT_TRUE(animation.Play("walk", kSameLayer));
}

TEST_F(AnimationTest, PlayStopsItsLayerOrAllLayers)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("base"), &MakeClip("arms")});
    animation.GetState("arms")->SetLayer(1);
    animation.Play("base", kSameLayer);
    // Arms is in layer 1, so playing it leaves base in layer 0 running.
    animation.Play("arms", kSameLayer);
    EXPECT_TRUE(animation.IsPlaying("base"));
    EXPECT_FLOAT_EQ(animation.GetState("arms")->GetWeight(), 1);

    // The same state again, now with the mode that clears the other layers.
    animation.Play("arms", kAllLayers);
    EXPECT_FALSE(animation.IsPlaying("base"));
    EXPECT_TRUE(animation.IsPlaying("arms"));
}

TEST_F(AnimationTest, CrossFadeFadesOnlyAboveAThousandthOfASecond)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("a"), &MakeClip("b")});
    animation.Play("a", kSameLayer);
    // Exactly a thousandth does not count as a fade. The call acts like Play: it stops the other
    // state and sets full weight at once.
    animation.CrossFade("b", 0.001f, kSameLayer);
    EXPECT_FALSE(animation.IsPlaying("a"));
    EXPECT_FLOAT_EQ(animation.GetState("b")->GetWeight(), 1);

    animation.CrossFade("a", 0.0011f, kSameLayer);
    EXPECT_TRUE(animation.GetState("a")->HasFlag(StateFlags::Fading));
    // With a real fade the outgoing state must go on playing while its weight falls.
    EXPECT_TRUE(animation.IsPlaying("b"));
}

TEST_F(AnimationTest, QueuedClipsStartInTurnAndDieWhenTheyEnd)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& wave = MoveX(MakeClip("wave", kOnce), "", {{0, 0}, {0.1f, 1}});
    Animation& animation = AddAnimation(gameObject, {&wave});
    animation.Play("wave", kSameLayer);
    AnimationState* first = animation.QueueCrossFade("wave", 0, 0, kSameLayer);
    AnimationState* second = animation.QueueCrossFade("wave", 0, 0, kSameLayer);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName(), "wave - Queued Clone");
    // A clone exists from the moment it is queued but waits disabled for its turn.
    EXPECT_FALSE(first->IsEnabled());

    int firstStarted = -1, secondStarted = -1;
    // Three runs of 0.1 seconds need about 15 frames. The limit of 40 ends the loop should the
    // animation never stop.
    for (int frame = 0; frame < 40 && animation.IsPlaying(); ++frame) {
        Advance(0.02);
        const std::vector<std::string> names = StateNames(animation);
        const auto clones = std::ranges::count(names, std::string("wave - Queued Clone"));
        // An entry leaves the queue when its clone starts, so the queue's length shows the frame
        // of each start.
        if (firstStarted < 0 && animation.GetQueue().size() == 1)
            firstStarted = frame;
        if (secondStarted < 0 && animation.GetQueue().empty())
            secondStarted = frame;
        EXPECT_LE(clones, 2);
    }
    EXPECT_GE(firstStarted, 0);
    // Strictly greater, as both clones starting in the same frame would mean that the second did
    // not wait for the first.
    EXPECT_GT(secondStarted, firstStarted);
    // Clones are removed once they have ended, while the state of the attached clip stays.
    EXPECT_EQ(StateNames(animation), (std::vector<std::string>{"wave"}));
}

TEST_F(AnimationTest, AClipThatEndsAloneKeepsItsEndPoseWhateverTheLastStep)
{
    // A long last step stops the state in the update that passes its end; a short one leaves it a sliver of weight.
    for (const double lastStep : {0.1, 0.0008}) {
        GameObject& gameObject = MakeGameObject<Transform>();
        AnimationClip& wave = MoveX(MakeClip("wave", kOnce), "", {{0, 0}, {0.1f, 1}});
        Animation& animation = AddAnimation(gameObject, {&wave});
        Advance(0.02);
        animation.Play("wave", kSameLayer);
        Advance(0.0995);
        // The last pose before the end, slightly short of 1. Both cases start from here.
        EXPECT_NEAR(TransformOf(gameObject).GetLocalPosition().x, 0.995f, 1e-4f);
        // Brings the state to 0.1995 or to 0.1003. In the second case it is barely past the end.
        Advance(lastStep);
        // A further frame lets a remaining fade finish. It must not scale the pose down or leave
        // it at 0.995.
        Advance(0.02);
        EXPECT_FALSE(animation.IsPlaying()) << lastStep;
        EXPECT_FLOAT_EQ(TransformOf(gameObject).GetLocalPosition().x, 1) << lastStep;
    }
}

TEST_F(AnimationTest, StoppingDropsTheClonesThatNeverStarted)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("wave")});
    // Every round queues two clones, so clones that outlived a stop would add up to six over the
    // three rounds.
    for (int i = 0; i < 3; ++i) {
        animation.Play("wave", kSameLayer);
        animation.QueueCrossFade("wave", 0, 0, kSameLayer);
        animation.Stop("wave");
        animation.QueueCrossFade("wave", 0, 0, kSameLayer);
        animation.StopAll();
    }
    EXPECT_EQ(animation.GetStateCount(), 1u);
    EXPECT_TRUE(animation.GetQueue().empty());
}

TEST_F(AnimationTest, SyncLayerAgreesOnTheNormalisedTime)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& shortClip = MoveX(MakeClip("short"), "", {{0, 0}, {1, 1}});
    AnimationClip& longClip = MoveX(MakeClip("long"), "", {{0, 0}, {2, 1}});
    AnimationClip& empty = MakeClip("empty");
    Animation& animation = AddAnimation(gameObject, {&shortClip, &longClip, &empty});
    // All three states get the same weight, so the agreed time is a plain mean of those that have
    // a length.
    for (const char* name : {"short", "long", "empty"}) {
        animation.GetState(name)->SetEnabled(true);
        animation.GetState(name)->SetWeight(0.5f);
    }
    animation.GetState("short")->SetTime(0.5f);
    animation.GetState("long")->SetTime(0.5f);

    animation.SyncLayer(0);
    // The normalised times are 0.5 and 0.25, with a mean of 0.375. That is 0.375 seconds in the
    // short clip and 0.75 in the long one.
    EXPECT_FLOAT_EQ(static_cast<float>(animation.GetState("short")->GetTime()), 0.375f);
    EXPECT_FLOAT_EQ(static_cast<float>(animation.GetState("long")->GetTime()), 0.75f);
    // The clips pass at rates of 1 and 0.5 per second, 0.75 on average. Multiplied by the lengths
    // this gives speeds of 0.75 and 1.5, so both stay in step.
    EXPECT_FLOAT_EQ(animation.GetState("short")->GetEffectiveSpeed(), 0.75f);
    EXPECT_FLOAT_EQ(animation.GetState("long")->GetEffectiveSpeed(), 1.5f);
    // Synchronising changes the effective speed and leaves the speed set by the caller alone.
    EXPECT_FLOAT_EQ(animation.GetState("short")->GetSpeed(), 1);
    // An empty clip has no length to divide by.
    EXPECT_FALSE(std::isnan(animation.GetState("empty")->GetTime()));
}

TEST_F(AnimationTest, PlayDefaultAnimationNeedsAStateOfTheClip)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    AnimationClip& walk = MakeClip("walk");
    Animation& animation = AddAnimation(gameObject, {&walk});
    // No default clip has been set yet.
    EXPECT_FALSE(animation.PlayDefaultAnimation(kAllLayers));
    // This clip exists but is not in the component's list, so no state plays it.
    animation.SetClip(&MakeClip("elsewhere"));
    LogCapture log;
    EXPECT_FALSE(animation.PlayDefaultAnimation(kAllLayers));
    EXPECT_TRUE(log.Contains("Default clip could not be found in attached animations list."));
    animation.SetClip(&walk);
    EXPECT_TRUE(animation.PlayDefaultAnimation(kAllLayers));
    EXPECT_TRUE(animation.IsPlaying("walk"));
}

TEST_F(AnimationTest, RewindOfANeverPlayedComponentBuildsNothing)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AddAnimation(gameObject, {&MakeClip("walk")});
    animation.Rewind("walk");
    // Unlike Play, rewinding does not build the states, since without them there is nothing to set
    // back.
    EXPECT_EQ(animation.GetStateCount(), 0u);
}

TEST_F(AnimationTest, StoresItsFieldsInOrderWithTheFlagsPackedAtTheEnd)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Animation& animation = AttachComponent<Animation>(gameObject);
    TypeTree tree;
    BuildObjectTypeTree(animation, tree);
    EXPECT_EQ(tree.version, 2);
    std::vector<std::string> names;
    for (const TypeTree& field : tree.children)
        names.push_back(field.name);
    // Takes the last six names, because the fields inherited from the base classes are stored
    // before them.
    const std::vector<std::string> tail(names.end() - 6, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"m_Animation", "m_Animations", "m_WrapMode", "m_PlayAutomatically",
                                              "m_AnimatePhysics", "m_AnimateOnlyIfVisible"}));
    EXPECT_EQ(tree.children[names.size() - 6].typeName, "PPtr<AnimationClip>");
    // The three flags at the end follow each other without padding. Aligning after any of them
    // would shift what is read next.
    for (size_t i = names.size() - 3; i < names.size(); ++i)
        EXPECT_FALSE(tree.children[i].AlignsAfter()) << names[i];
    // Data stored under the former names must still find its fields, so these pairs have to stay
    // registered.
    EXPECT_TRUE(IsFormerFieldName("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"));
    EXPECT_TRUE(IsFormerFieldName("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"));
}

} // namespace
} // namespace Vorna

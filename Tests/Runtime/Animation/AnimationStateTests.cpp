/*
 * Tests the time and weight arithmetic of single animation states, mostly without an animation
 * sampling them. Two table tests cover the free functions that share out layer weights and wrap
 * times. The others set up a state by hand with Init, move it through Update with a time of their
 * choosing, and read back time, weight and fade speed.
 */
#include "Runtime/Animation/LayerWeights.h"
#include "Tests/Runtime/Animation/AnimationFixture.h"

#include <cmath>
#include <limits>

namespace Vorna {
namespace {

using AnimationStateTest = AnimationFixture;

constexpr int32_t kOnce = 1, kLoop = 2, kPingPong = 4, kClampForever = 8;

TEST(LayerWeights, HigherLayersTakeWeightFirst)
{
    struct Case {
        std::vector<LayeredWeight> states;
        std::vector<float> shares;
    };
    // Upper layers come first in these lists. In the third case layer 2 takes 0.5, and the two
    // states of layer 1 split the rest into 0.25 each. In the fifth the disabled state takes
    // nothing, and the lone 0.5 below is scaled up to 1. The last weight is too small to be scaled
    // and gives 0.
    const Case cases[] = {
        {{{0, 1, true}, {0, 1, true}}, {0.5f, 0.5f}},
        {{{1, 0.3f, true}, {0, 1, true}}, {0.3f, 0.7f}},
        {{{2, 0.5f, true}, {1, 1, true}, {1, 1, true}}, {0.5f, 0.25f, 0.25f}},
        {{{1, 1, true}, {0, 1, true}}, {1, 0}},
        {{{1, 1, false}, {0, 0.5f, true}}, {0, 1}},
        {{{0, 0.00005f, true}}, {0}},
    };
    for (const Case& c : cases) {
        std::vector<float> shares(c.states.size());
        CalculateLayerWeights(c.states, shares);
        for (size_t i = 0; i < shares.size(); ++i)
            EXPECT_NEAR(shares[i], c.shares[i], 1e-6f) << "state " << i;
    }
}

TEST(WrapTime, FollowsTheWrapModeAndStaysFiniteForEmptyRanges)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float time;
        TimeRange range;
        int32_t mode;
        float expected;
    };
    // Ping-pong runs back after the end, so 2.5 in a range of 2 becomes 1.5. Modes 0 and 3 leave
    // the time as it is. A range without length gives its start, and the reversed infinite range
    // gives 0, since dividing by such lengths would yield NaN.
    const Case cases[] = {
        {2.5f, {0, 2}, kOnce, 2},        {-1, {0, 2}, kClampForever, 0}, {2.5f, {0, 2}, kLoop, 0.5f},
        {2.5f, {0, 2}, kPingPong, 1.5f}, {2.5f, {0, 2}, 0, 2.5f},        {2.5f, {0, 2}, 3, 2.5f},
        {5, {1, 1}, kLoop, 1},           {5, {kInf, -kInf}, kOnce, 0},   {5, {kInf, -kInf}, kLoop, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WrapTime(c.time, c.range, c.mode), c.expected) << c.time << " mode " << c.mode;
}

TEST_F(AnimationStateTest, OnceFadesOutAtTheEndAndStopsThere)
{
    AnimationClip& clip = MoveX(MakeClip("once"), "", {{0, 0}, {2, 2}});
    AnimationState state;
    state.Init("once", &clip, 0, kOnce, false);
    state.SetEnabled(true);
    state.SetWeight(1);
    const double start = GetTimeManager().GetCurTime();
    EXPECT_FALSE(state.Update(start + 1.5, Owner()));
    EXPECT_TRUE(state.IsEnabled());
    // Half a second past the end, the fade-out begins and is finished within this one update. The
    // true result reports that the state has stopped.
    EXPECT_TRUE(state.Update(start + 2.5, Owner()));
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -1000);
    EXPECT_FALSE(state.IsEnabled());
    // The end of the clip is remembered although the weight is already 0, so the final pose can
    // still be written.
    EXPECT_FLOAT_EQ(state.GetStoppedWrappedTime(), 2);
    EXPECT_FLOAT_EQ(state.GetWeight(), 0);
}

TEST_F(AnimationStateTest, LoopsKeepTheWholeTimeAndWrapWithinTheClip)
{
    AnimationClip& clip = MoveX(MakeClip("loop"), "", {{0, 0}, {1, 1}});
    AnimationState state;
    state.Init("loop", &clip, 0, kLoop, false);
    state.SetEnabled(true);
    state.SetTime(0.9f);
    // Update takes a point in time and not a step. The state moves on by 0.25 here and, at time
    // 0.5, by another 0.25.
    state.Update(0.25, Owner());
    EXPECT_NEAR(state.GetTime(), 1.15, 1e-6);
    EXPECT_NEAR(state.GetWrappedTime(), 0.15f, 1e-6f);

    state.SetSpeed(-1);
    state.SetTime(0.1f);
    state.Update(0.5, Owner());
    // Running backwards, 0.1 - 0.25 = -0.15, which wraps to 0.85 from the end.
    EXPECT_NEAR(state.GetWrappedTime(), 0.85f, 1e-6f);
    EXPECT_FLOAT_EQ(state.GetStopTime(), std::numeric_limits<float>::infinity());
}

TEST_F(AnimationStateTest, FadesKeepTheFasterRunningFade)
{
    AnimationState state;
    // Fades work on the weight alone, so the state needs no clip.
    state.Init("fade", nullptr, 0, kLoop, false);
    state.SetWeight(0.5f);
    state.SetupFade(0.5f, 1, false);
    // The weight is already at its target. The speed still becomes 1000 and not 0, so the fade is
    // over almost at once.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 1000);

    state.SetWeight(0);
    state.SetupFade(1, 0.5f, false);
    state.SetupFade(1, 2, false);
    // Going from 0 to 1 in half a second needs a speed of 2. The later request would need 0.5, and
    // the faster fade stays.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2);
    state.SetWeight(1);
    state.SetupFade(0, 2, false);
    // A fade in the other direction replaces the running one, even though it is slower.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -0.5f);
}

TEST_F(AnimationStateTest, SpeedResetsTheEventCursorOnlyWhenItsSignChanges)
{
    AnimationState state;
    state.Init("speed", nullptr, 0, kLoop, false);
    // Any value other than -1 serves here, as it shows whether the cursor was reset.
    state.GetEventCursor() = 3;
    state.SetSpeed(2);
    EXPECT_EQ(state.GetEventCursor(), 3);
    state.SetSpeed(-1);
    EXPECT_EQ(state.GetEventCursor(), -1);
}

TEST_F(AnimationStateTest, ANewWrapModeWaitsForTheNextUpdate)
{
    AnimationClip& clip = MoveX(MakeClip("clip"), "", {{0, 0}, {0.4f, 1}});
    AnimationState state;
    state.Init("clip", &clip, 0, kLoop, false);
    state.SetTime(0.5f);
    EXPECT_NEAR(state.GetWrappedTime(), 0.1f, 1e-6f);
    state.SetWrapMode(kOnce);
    // The wrapped time is stored, not worked out on reading. The loop's 0.5 - 0.4 = 0.1 stays
    // until Update applies the new mode, which holds the time at the end.
    EXPECT_NEAR(state.GetWrappedTime(), 0.1f, 1e-6f);
    state.SetEnabled(true);
    state.Update(GetTimeManager().GetCurTime(), Owner());
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.4f);
}

TEST_F(AnimationStateTest, AnEmptyClipGivesNoNaN)
{
    AnimationClip& clip = MakeClip("empty");
    AnimationCurve<float> empty;
    clip.SetCurve("", ToUnderlying(ClassID::Transform), 0, "m_LocalPosition.x", &empty);
    // Each mode wraps in its own way, so each gets a fresh state on a clip whose curve has no
    // keys.
    for (const int32_t mode : {0, kOnce, kLoop, kPingPong, kClampForever}) {
        AnimationState state;
        state.Init("empty", &clip, 0, mode, false);
        state.SetEnabled(true);
        state.SetTime(3);
        state.Update(1, Owner());
        EXPECT_FALSE(std::isnan(state.GetWrappedTime())) << "mode " << mode;
    }
}

} // namespace
} // namespace Vorna

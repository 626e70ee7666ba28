/*
 * Checks how curves are evaluated, how they go on beyond their keys, and how editing keeps keys
 * sorted and slopes smooth. Many curves sample t cubed, so the right value is known at any time
 * between keys and not just at the keys. Evaluation remembers the last segment, so several tests
 * repeat or jump between times to catch a stale cache.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Tests/Support/MathMatchers.h"

namespace Vorna {
namespace {

using Curve = AnimationCurve<float>;
using Key = Keyframe<float>;

template <class T = float>
AnimationCurve<T> MakeCurve(const std::vector<Keyframe<T>>& keys, InfinityMode mode = InfinityMode::Clamp)
{
    AnimationCurve<T> curve;
    curve.SetKeys(keys);
    curve.Edit().m_PreInfinity = curve.Edit().m_PostInfinity = mode;
    return curve;
}

/// A key of t cubed, which Hermite segments reproduce exactly.
Key CubeKey(float t)
{
    return {t, t * t * t, 3 * t * t, 3 * t * t};
}

// Adds the keys one by one and leaves the infinity modes at their defaults, unlike MakeCurve.
Curve MakeCube(std::initializer_list<float> times)
{
    Curve curve;
    for (const float time : times)
        curve.AddKey(CubeKey(time));
    return curve;
}

void ExpectKeys(const Curve& curve, const std::vector<Key>& expected)
{
    // A failed assertion leaves this helper, not the calling test; it keeps the loop from reading
    // past the shorter list.
    ASSERT_EQ(curve.GetKeys().size(), expected.size());
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        EXPECT_THAT(curve.GetKey(i), IsNear(expected[i])) << "key " << i;
}

TEST(AnimationCurve, IsConstantWithFewerThanTwoKeys)
{
    // Without keys the result is all zeros, not the identity rotation.
    EXPECT_EQ(AnimationCurve<Quaternionf>().Evaluate(1), Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(MakeCurve({Key{1, 7, 1, 1}}).Evaluate(-5), 7);
    // An empty range starts at plus infinity and ends at minus infinity, so it contains no time.
    EXPECT_EQ(Curve().GetWrappedRange(), (TimeRange{kInfinity, -kInfinity}));
}

TEST(AnimationCurve, FindsTheRightSegmentAfterAnyJump)
{
    const Curve curve = MakeCube({0, 0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2});
    for (int from = 0; from < 8; ++from) {
        for (int to = 0; to < 8; ++to) {
            const float time = to * 0.25f + 0.1f;
            // Puts the cache on one segment before the jump to another, so that each pair of
            // segments is tried, forwards and backwards.
            curve.Evaluate(from * 0.25f);
            EXPECT_NEAR(curve.EvaluateUncached(time), CubeKey(time).value, 1e-5f);
            EXPECT_NEAR(curve.Evaluate(time), CubeKey(time).value, 1e-5f);
            EXPECT_EQ(curve.FindSegmentIndexCached(from, time), to);
        }
    }
    // 0.5 is the border of segments 1 and 2 and counts as the earlier one. The times of the first
    // and last key belong to none.
    EXPECT_EQ(curve.FindSegmentIndex(0.5f), 1);
    EXPECT_EQ(curve.FindSegmentIndex(0), -1);
    EXPECT_EQ(curve.FindSegmentIndex(2), -1);
}

TEST(AnimationCurve, GoesOnBeyondItsKeysByItsInfinityModes)
{
    struct Case {
        InfinityMode mode;
        float before, after;
    };
    // The keys lie at 1 and 2. For 4.25, Repeat leaves 0.25 past the start, 1.25; PingPong is on
    // its way back, at 1.75. An unknown mode acts like Repeat.
    for (const auto [mode, before, after] : {Case{InfinityMode::Clamp, 1, 2},
                                             {InfinityMode::Repeat, 1.75f, 1.25f},
                                             {InfinityMode::PingPong, 1.25f, 1.75f},
                                             {InfinityMode{7}, 1.75f, 1.25f}}) {
        const Curve curve = MakeCurve({CubeKey(1), CubeKey(2)}, mode);
        // Each outside time is asked twice, so the second answer can come from the cache.
        for (const auto [time, sameAs] :
             {std::pair{0.75f, before}, {0.75f, before}, {1.5f, 1.5f}, {4.25f, after}, {4.25f, after}})
            EXPECT_NEAR(curve.Evaluate(time), CubeKey(sameAs).value, 1e-5f) << time;
    }
}

TEST(AnimationCurve, ForgetsItsCacheWhenChanged)
{
    Curve curve = MakeCube({1, 2});
    EXPECT_EQ(curve.Evaluate(3), 8);
    curve.SetPostInfinityFromWrapMode(CurveWrapMode::Loop);
    // 3 wraps exactly onto the first key, so the value is 1 and not the 8 cached above.
    EXPECT_EQ(curve.Evaluate(3), 1);
    EXPECT_EQ(curve.GetWrappedRange(), (TimeRange{1, kInfinity}));
    EXPECT_EQ(curve.GetPostInfinityAsWrapMode(), CurveWrapMode::Loop);
    curve.AddKey(CubeKey(4));
    // 3 now lies between the keys at 2 and 4, where it was beyond the end before.
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 27);
    curve.RemoveKey(0);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.Evaluate(3), 64);
}

TEST(AnimationCurve, SurvivesAwkwardTimes)
{
    for (const InfinityMode mode : {InfinityMode::Repeat, InfinityMode::PingPong}) {
        // Both keys share one time, so the range to wrap in has length zero.
        EXPECT_EQ(MakeCurve({Key{1, 5}, {1, 5}}, mode).Evaluate(3), 5);
        // Wrapped by Repeat, -1e-8 + 1 rounds to 1.0f, the end of the range; the answer must still
        // be the start, 5, and not 6.
        EXPECT_NEAR(MakeCurve({Key{0, 5}, {1, 6}}, mode).Evaluate(-1e-8f), 5, 1e-5f);
    }

    const Curve clamped = MakeCube({1, 2});
    for (const auto [time, value] : {std::pair{-kInfinity, 1.0f}, {0, 1}, {kInfinity, 8}})
        EXPECT_EQ(clamped.Evaluate(time), value);

    const Curve spoilt = MakeCurve({Key{2, 5}, {NAN, 5}, {1, 5}});
    EXPECT_EQ(spoilt.Evaluate(1.5f), 5);
    EXPECT_TRUE(std::isnan(spoilt.Evaluate(NAN)));
}

TEST(AnimationCurve, StepsVectorsByComponentAndRotationsAsAWhole)
{
    // An infinite slope on either side of a segment makes it a step that holds the left value
    // until the next key.
    EXPECT_EQ(MakeCurve({Key{0, 1}, {1, 3, kInfinity}}).Evaluate(0.9f), 1);

    // Only y steps. x and z ease from 1 to 3 with flat ends, so halfway they are 2 with a slope of
    // 1.5 * 2 = 3.
    const auto vectors = MakeCurve<Vector3f>({{0, {1, 1, 1}, {}, {0, kInfinity, 0}}, {1, {3, 3, 3}}});
    EXPECT_EQ(vectors.Evaluate(0.5f), Vector3f(2, 1, 2));
    EXPECT_EQ(vectors.EvaluateUncached(0.5f), Vector3f(2, 1, 2));
    EXPECT_EQ(vectors.InterpolateKeyAt(0.5f).inSlope, Vector3f(3, kInfinity, 3));

    // A rotation with one component held back would be no rotation, so one infinite slope holds
    // all four.
    const auto rotations = MakeCurve<Quaternionf>({{0, {0, 0, 0, 1}}, {1, {1, 0, 0, 0}, {0, kInfinity, 0, 0}}});
    EXPECT_EQ(rotations.Evaluate(0.5f), Quaternionf::kIdentity);
    EXPECT_EQ(rotations.EvaluateUncached(0.5f), Quaternionf::kIdentity);
}

TEST(CurveEditing, KeepsKeysSortedAndTheirTimesApart)
{
    Curve curve = MakeCurve({Key{2, 20}, {0, 0}, {1, 10}});
    EXPECT_EQ(curve.AddKey({1, 99}), -1);
    EXPECT_EQ(curve.MoveKey(0, {3, 30}), 2);
    // The time asked for is too close to the key at 2, so the key stays at 1 but takes the new
    // value and slopes.
    EXPECT_EQ(curve.MoveKey(0, {2.000001f, 11, 4, 5}), 0);
    ExpectKeys(curve, {{1, 11, 4, 5}, {2, 20}, {3, 30}});
}

TEST(CurveEditing, MovingNeverLosesAKey)
{
    Curve curve;
    // Written past the sorting and checking of AddKey, which is how two keys can share a time.
    curve.Edit().m_Curve = {{0, 0}, {1, 10}, {1, 20}};
    EXPECT_EQ(curve.MoveKey(1, {1, 11}), 1);
    // NaN cannot be sorted, so the key keeps its time and takes just the value.
    EXPECT_EQ(curve.MoveKey(2, {NAN, 21}), 2);
    ExpectKeys(curve, {{0, 0}, {1, 11}, {1, 21}});
}

TEST(CurveEditing, SmoothsSlopesFromNeighbours)
{
    Curve curve;
    curve.AddKeySmoothed(0, 0);
    ExpectKeys(curve, {{0, 0, 0, 0}});
    curve.AddKeySmoothed(3, 10);
    EXPECT_EQ(curve.AddKeySmoothed(1, 2), 1);
    EXPECT_EQ(curve.AddKeySmoothed(1, 5), -1);
    // The middle slope is the mean of (2 - 0) / 1 = 2 and (10 - 2) / 2 = 4. The end keys have one
    // neighbour and take its slope, worked out anew when the key at 1 came between them.
    ExpectKeys(curve, {{0, 0, 2, 2}, {1, 2, 3, 3}, {3, 10, 4, 4}});
    // A weight of 1 takes the slope of the segment before the key alone.
    curve.SmoothTangents(1, 1);
    EXPECT_EQ(curve.GetKey(1).outSlope, 2);
}

TEST(CurveEditing, AKeyOutsideItsSegmentIsFlat)
{
    // The key gets the value of the nearer end and zero slopes.
    EXPECT_EQ(InterpolateKey(CubeKey(1), CubeKey(2), 0.9f), (Key{0.9f, 1}));
    EXPECT_EQ(InterpolateKey(CubeKey(1), CubeKey(2), 2.1f), (Key{2.1f, 8}));
}

TEST(CurveEditing, CuttingKeepsInnerKeysAndAddsOnlyMissingEnds)
{
    struct Case {
        int first, last;
        std::vector<float> times;
    };
    // Frames run at 30 per second: 15 is 0.5 s and 36 is 1.2 s. Ranges that reach past the keys
    // are cut to 0 to 3 s; empty, reversed or wholly outside ones leave no keys.
    const Case cases[] = {{15, 75, {0.5f, 1, 2, 2.5f}},
                          {30, 60, {1, 2}},
                          {15, 45, {0.5f, 1, 1.5f}},
                          {36, 45, {1.2f, 1.5f}},
                          {-9, 30, {0, 1}},
                          {75, 999, {2.5f, 3}},
                          {15, 15, {}},
                          {100, 200, {}},
                          {60, 30, {}}};
    for (const auto& [first, last, times] : cases) {
        SCOPED_TRACE(testing::Message() << first << " to " << last);
        std::vector<Key> expected;
        // The cut curve starts at time 0, so the times shift while values and slopes stay those of
        // the old time.
        for (const float time : times)
            expected.emplace_back(CubeKey(time)).time -= times.front();
        Curve curve = MakeCube({0, 1, 2, 3});
        curve.CutToFrameRange(first, last, 30);
        ExpectKeys(curve, expected);
    }
}

TEST(CurveEditing, ALoopKeyRepeatsTheFirstAndSmoothsBothEnds)
{
    Curve curve = MakeCurve({Key{0, 1}, {1, 3}, {2, 9}});
    // Frame 90 at 30 per second is time 3. The new key takes the first key's value, 1, and the
    // inner keys keep their slopes.
    curve.AddLoopKey(90, 30);
    ExpectKeys(curve, {{0, 1, 3, 3}, {1, 3}, {2, 9}, {3, 1, -4.5f, -4.5f}});
}

TEST(CurveEditing, MakesRotationsGoTheShortWayRound)
{
    const auto turn = [](float angle) { return AxisAngleToQuaternion(Vector3f::kYAxis, angle); };
    // -turn(1) is the same rotation as turn(1), but blending component by component towards it
    // would take the long way.
    auto curve = MakeCurve<Quaternionf>({{0, turn(0)}, {1, -turn(1)}, {2, turn(2)}});
    curve.MakeQuaternionsContinuous();
    EXPECT_THAT(curve.GetKey(1).value, IsNear(turn(1)));
    // The slopes are worked out again after the sign is flipped, from neighbours 2 s apart.
    EXPECT_THAT(curve.GetKey(1).inSlope, IsNear((turn(2) - turn(0)) / 2));

    curve.AddKey({3, -turn(3)});
    // Fixes the sign of the newly added key against the one before it.
    curve.MakeLastKeyContinuous();
    EXPECT_THAT(curve.GetKey(3).value, IsNear(turn(3)));
}

} // namespace
} // namespace Vorna

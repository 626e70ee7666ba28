/*
 * Checks that random values and Perlin noise are reproducible to the number. The random tests
 * rebuild their expected results from the known first draws of seed 0, so both the generator and
 * the order in which a shape uses its draws are fixed. The noise tests compare against stored
 * samples, and the form for many points against the form for one.
 */
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Random.h"
#include "Tests/Support/MathMatchers.h"

namespace Vorna {
namespace {

// The first draws from seed 0.
constexpr float kDraws[] = {38 / 32767.0f, 7719 / 32767.0f, 21238 / 32767.0f, 2437 / 32767.0f};

TEST(Random, RangesReplayFromASeed)
{
    RandomState state;
    // A draw weighs the lower bound and its complement the upper, so a small draw lands near the
    // upper end.
    EXPECT_FLOAT_EQ(RangedRandom(state, 0, 1), 1 - kDraws[0]);
    // An empty range returns its bound without a draw: the seed checked next is still the one
    // after a single step.
    EXPECT_EQ(RangedRandomInt(state, 5, 5), 5);
    EXPECT_EQ(state.seed, 2531011u);
    // 7719 % 100 = 19 is added to 10. With reversed bounds the remainder is subtracted instead: 10
    // - 21238 % 10 = 2.
    EXPECT_EQ(RangedRandomInt(state, 10, 110), 29);
    EXPECT_EQ(RangedRandomInt(state, 10, 0), 2);
    EXPECT_EQ(RangedRandomInt(state, INT32_MIN, INT32_MAX), INT32_MIN + 2437);
}

TEST(Random, ShapesUseTheirDrawsInOrder)
{
    const auto fromSeedZero = [](auto draw) {
        RandomState state;
        return draw(state);
    };
    // The angle is (1 - u) of a full turn, which keeps the cosine of u turns and negates the sine.
    const auto onCircle = [](float u) { return Vector2f(std::cos(u * kTwoPi), -std::sin(u * kTwoPi)); };
    const auto centred = [](int draw) { return 1 - 2 * kDraws[draw]; };

    // The first draw gives z, the second the angle around it and the third the radius; the cube
    // root spreads the points evenly through the volume.
    const Vector2f around = onCircle(kDraws[1]) * std::sqrt(1 - Square(centred(0)));
    EXPECT_THAT(fromSeedZero(RandomPointInsideUnitSphere),
                IsNear(Vector3f(around.x, around.y, centred(0)) * std::cbrt(kDraws[2])));
    EXPECT_THAT(fromSeedZero(RandomPointInsideUnitCircle), IsNear(onCircle(kDraws[0]) * std::sqrt(1 - kDraws[1])));
    EXPECT_THAT(fromSeedZero(RandomRotation),
                IsNear(Normalize(Quaternionf(centred(0), centred(1), centred(2), centred(3)))));

    // From seed 0 the first w is already positive, about 0.85, so it takes further rotations to
    // show that the sign is settled.
    RandomState state;
    for (int i = 0; i < 20; ++i)
        EXPECT_GE(RandomRotation(state).w, 0);
}

TEST(PerlinNoise, IsMirroredPeriodicAndZeroOnTheLattice)
{
    // Negating both coordinates changes nothing, and neither does adding multiples of 256: 257.5
    // and 514.25 match 1.5 and 2.25. A float as large as 1e30 is a whole number, so it lies on the
    // lattice.
    const Vector3f samples[] = {{0, 0, 0},
                                {0.5f, 0.5f, -0.25f},
                                {1.5f, 2.25f, 0.349121f},
                                {-1.5f, -2.25f, 0.349121f},
                                {257.5f, 514.25f, 0.349121f},
                                {10.3f, 4.7f, -0.306105f},
                                {255, 1e30f, 0}};
    for (const auto [x, y, noise] : samples)
        EXPECT_NEAR(PerlinNoise2D(x, y), noise, 1e-5f) << x << ", " << y;
    EXPECT_NEAR(PerlinNoise01(0, 0), 0.465273f, 1e-6f);
}

TEST(PerlinNoise, ManyPointsAtOnceGiveEachPointsNoiseBitForBit)
{
    // More points than one run takes, among them some far out, endless or undefined in either coordinate.
    std::vector<Vector2f> points;
    for (int i = 0; i < 150; ++i)
        points.emplace_back(static_cast<float>(i) * 1.37f - 90, static_cast<float>(i) * 0.73f);
    // The odd points go in among ordinary ones, so they must not disturb the results of their
    // neighbours.
    points.insert(points.begin() + 70,
                  {{3e9f, 2.5f}, {1.5f, -1e20f}, {kInfinity, 1}, {0, std::nanf("")}, {-0.0f, 256.5f}});
    std::vector<float> noise(points.size());
    SamplePerlinNoise01(points, noise);
    for (size_t i = 0; i < points.size(); ++i) {
        const float expected = PerlinNoise01(points[i].x, points[i].y);
        // NaN never equals itself and its bits are left open; every other result must match down
        // to the sign of zero.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(noise[i])) << points[i].x << ", " << points[i].y;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(noise[i]), std::bit_cast<uint32_t>(expected))
                << points[i].x << ", " << points[i].y;
    }
}

} // namespace
} // namespace Vorna

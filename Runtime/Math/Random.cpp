/*
 * Turns the draws of a caller's RandomState into whole numbers, directions, points and rotations.
 * Points take a direction first, then a radius. Apart from RangedRandomInt with equal ends, each
 * function makes a fixed number of draws.
 */
#include "Runtime/Math/Random.h"

namespace Vorna {
namespace {

float RandomSigned(RandomState& state)
{
    return 1 - 2 * Random01(state);
}

} // namespace

int32_t RangedRandomInt(RandomState& state, int32_t a, int32_t b)
{
    if (a == b)
        return a;
    // In 64 bits, since the ends can lie 2^32 - 1 apart. From 5 to 2 the distance is 3, giving 5,
    // 4 or 3.
    const int64_t distance = std::abs(int64_t{b} - a);
    const auto offset = static_cast<int32_t>(state.Draw() % distance);
    return a < b ? a + offset : a - offset;
}

Vector3f RandomUnitVector(RandomState& state)
{
    const float z = RandomSigned(state);
    const Vector2f around = RandomUnitVector2(state) * std::sqrt(1 - z * z);
    return {around.x, around.y, z};
}

Vector2f RandomUnitVector2(RandomState& state)
{
    const float angle = (1 - Random01(state)) * kTwoPi;
    return {std::cos(angle), std::sin(angle)};
}

Vector3f RandomPointInsideUnitSphere(RandomState& state)
{
    const Vector3f direction = RandomUnitVector(state);
    // The cube root spreads points evenly through the volume instead of crowding the centre.
    return direction * std::pow(Random01(state), 1.0f / 3);
}

Vector2f RandomPointInsideUnitCircle(RandomState& state)
{
    const Vector2f direction = RandomUnitVector2(state);
    return direction * std::sqrt(1 - Random01(state));
}

Quaternionf RandomRotation(RandomState& state)
{
    Quaternionf q;
    for (int i = 0; i < 4; ++i)
        q[i] = RandomSigned(state);
    q = NormalizeSafe(q);
    return q.w < 0 ? -q : q;
}

} // namespace Vorna

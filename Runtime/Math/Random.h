#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"

// Games replay from seeds, so the arithmetic here and the number and order of draws must never change.

namespace Vorna {

/// A linear congruential generator. Each user owns one; there is no lock.
struct RandomState {
    static constexpr uint32_t kLargestDraw = 0x7fff;
    static constexpr uint32_t kMultiplier = 214013;
    static constexpr uint32_t kIncrement = 2531011;
    /// A draw is taken from the upper half of the seed, whose bits repeat less often.
    static constexpr int kDrawShift = 16;

    uint32_t seed = 0;

    constexpr uint32_t Draw()
    {
        seed = seed * kMultiplier + kIncrement;
        return (seed >> kDrawShift) & kLargestDraw;
    }
};

/// 0..1, both included.
constexpr float Random01(RandomState& state)
{
    return static_cast<float>(state.Draw() * (1.0 / RandomState::kLargestDraw));
}

/// Both ends included. The lowest draw gives `b`.
constexpr float RangedRandom(RandomState& state, float a, float b)
{
    return Lerp(b, a, Random01(state));
}

/// From `a` towards `b`, which is excluded, but never further than the largest draw. Equal ends give `a` without a
/// draw.
int32_t RangedRandomInt(RandomState& state, int32_t a, int32_t b);

Vector3f RandomUnitVector(RandomState& state);
Vector2f RandomUnitVector2(RandomState& state);
Vector3f RandomPointInsideUnitSphere(RandomState& state);
Vector2f RandomPointInsideUnitCircle(RandomState& state);

/// Its w is never negative.
Quaternionf RandomRotation(RandomState& state);

} // namespace Vorna

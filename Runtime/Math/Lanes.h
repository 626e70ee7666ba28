#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <cstring>

namespace Vorna {

/// Four floats in one vector register. Each lane rounds exactly as the same operation on one float does, so a sum
/// written over lanes gives, lane by lane, the bits of the sum written out one float at a time.
using Lanes = float __attribute__((vector_size(4 * sizeof(float))));
/// The same four, as their bits.
using LaneBits = int32_t __attribute__((vector_size(4 * sizeof(int32_t))));

/// Four floats from memory that need not be aligned.
inline Lanes LoadLanes(const float* four)
{
    Lanes lanes;
    std::memcpy(&lanes, four, sizeof lanes);
    return lanes;
}

inline void StoreLanes(float* four, Lanes lanes)
{
    std::memcpy(four, &lanes, sizeof lanes);
}

/// The last lane is `w`.
inline Lanes LoadLanes(const Vector3f& v, float w = 0)
{
    return Lanes{v.x, v.y, v.z, w};
}

inline Vector3f ToVector3(Lanes lanes)
{
    return {lanes[0], lanes[1], lanes[2]};
}

template <int kLane> inline Lanes Broadcast(Lanes lanes)
{
    return __builtin_shufflevector(lanes, lanes, kLane, kLane, kLane, kLane);
}

/// The lanes in the order given.
template <int a, int b, int c, int d> inline Lanes Shuffle(Lanes lanes)
{
    return __builtin_shufflevector(lanes, lanes, a, b, c, d);
}

/// The first three lanes, and a last lane of 0.
inline Lanes ClearLastLane(Lanes lanes)
{
    return Lanes(LaneBits(lanes) & LaneBits{-1, -1, -1, 0});
}

/// Clears each sign bit, as `std::fabs` does.
inline Lanes Abs(Lanes lanes)
{
    return Lanes(LaneBits(lanes) & 0x7fffffff);
}

/// Subtracting is adding the negated value, bit for bit.
inline Lanes NegateLastLane(Lanes lanes)
{
    return Lanes(LaneBits(lanes) ^ LaneBits(Lanes{0.0f, 0.0f, 0.0f, -0.0f}));
}

} // namespace Vorna

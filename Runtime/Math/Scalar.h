#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vorna {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kRadiansPerDegree = 0.017453292f;
inline constexpr float kDegreesPerRadian = 57.295776f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// A vector or quaternion shorter than this counts as zero.
inline constexpr float kEpsilon = 0.00001f;

constexpr float DegreesToRadians(float degrees)
{
    return degrees / 360 * kTwoPi;
}

inline float Abs(float x)
{
    return std::fabs(x);
}
constexpr float Square(float x)
{
    return x * x;
}
constexpr float Min(float a, float b)
{
    return b < a ? b : a;
}
constexpr float Max(float a, float b)
{
    return a < b ? b : a;
}

/// Unlike std::clamp, accepts a `min` above `max`: `min` is tested first.
template <class T> constexpr T Clamp(T value, T min, T max)
{
    return min > value ? min : max < value ? max : value;
}
constexpr float Clamp01(float x)
{
    return Clamp(x, 0.0f, 1.0f);
}

inline bool CompareApproximately(float a, float b, float epsilon = kEpsilon)
{
    return Abs(a - b) < epsilon;
}

/// Like every Lerp here, does not clamp `t`.
constexpr float Lerp(float a, float b, float t)
{
    return a * (1 - t) + b * t;
}

constexpr float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    return Lerp(from, to, 3 * t * t - 2 * t * t * t);
}

constexpr float MoveTowards(float current, float target, float maxDelta)
{
    return target > current ? current + Min(target - current, maxDelta) : current - Min(current - target, maxDelta);
}

/// Zero, of a float or a vector, when the divisor is tiny.
template <class T> T SafeDivide(const T& a, float b)
{
    return Abs(b) > kEpsilon ? a / b : T();
}

/// Wraps `t` into 0..length. A `t` within a millionth of a period below zero is left as it is.
inline float Repeat(float t, float length)
{
    const double quotient = t / length;
    return t - length * static_cast<float>(std::trunc(quotient < 0 ? quotient - 0.999999 : quotient));
}

inline float PingPong(float t, float length)
{
    return length - Abs(Repeat(t, 2 * length) - length);
}

/// A range of no length gives its start.
inline float RepeatRange(float t, float begin, float end)
{
    return begin == end ? begin : begin + Repeat(t - begin, end - begin);
}
inline float PingPongRange(float t, float begin, float end)
{
    return begin == end ? begin : begin + PingPong(t - begin, end - begin);
}

/// A cast that is defined for every float, as are the conversions below: it saturates, and NaN gives 0.
constexpr int32_t TruncateToInt(float x)
{
    constexpr float kLimit = 2147483648.0f;
    if (x > -kLimit && x < kLimit) [[likely]]
        return static_cast<int32_t>(x);
    return x > 0 ? INT32_MAX : x < 0 ? INT32_MIN : 0;
}

constexpr int32_t FloorfToInt(float x)
{
    const int32_t whole = TruncateToInt(x);
    return x < static_cast<float>(whole) && whole > INT32_MIN ? whole - 1 : whole;
}

/// Halves round away from zero.
constexpr int32_t RoundfToInt(float x)
{
    return TruncateToInt(x > 0 ? x + 0.5f : x - 0.5f);
}
inline float Roundf(float x)
{
    return std::trunc(x > 0 ? x + 0.5f : x - 0.5f);
}
constexpr int32_t RoundProductToInt(float a, float b)
{
    return RoundfToInt(a * b);
}

/// Maps 0..1 to 0..255, clamping. Halves round to even.
inline uint8_t NormalizedToByte(float x)
{
    return static_cast<uint8_t>(std::lrint(Min(Max(0.0f, x), 1.0f) * 255));
}
constexpr float ByteToNormalized(uint8_t x)
{
    return x / 255.0f;
}

/// The index of the highest set bit, which is the base-2 logarithm rounded down; -1 for 0.
constexpr int HighestBit(uint32_t value)
{
    return static_cast<int>(std::bit_width(value)) - 1;
}

/// The smallest power of two that is not below `value`; 0 for 0 and where that power needs more than 32 bits.
constexpr uint32_t NextPowerOfTwo(uint32_t value)
{
    return value == 0 || value > 1u << 31 ? 0 : std::bit_ceil(value);
}

/// Ties go up. Gives 0 where NextPowerOfTwo does.
constexpr uint32_t ClosestPowerOfTwo(uint32_t value)
{
    const uint32_t above = NextPowerOfTwo(value);
    const uint32_t below = above / 2;
    return value - below < above - value ? below : above;
}

} // namespace Vorna

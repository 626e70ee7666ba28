/*
 * Evaluates the cubic between two keys as coefficients, as a single value or as a new key. Slopes
 * are per second but the Hermite functions work on u from 0 to 1, so slopes are multiplied by the
 * segment's width on the way in, and a derivative is divided by it on the way out. Infinite slopes
 * spoil that arithmetic, so stepped parts are replaced after it.
 */
#include "Runtime/Math/Keyframe.h"

#include <type_traits>

namespace Vorna {
namespace {

// Holds only for value types made of nothing but floats.
template <class T> constexpr int kComponentCount = sizeof(T) / sizeof(float);

template <class T> T Splat(float value)
{
    if constexpr (std::is_same_v<T, float>)
        return value;
    else if constexpr (std::is_same_v<T, Vector3f>)
        return {value, value, value};
    else
        return {value, value, value, value};
}

/// `smooth`, but with the components of `stepped` where the segment has an infinite slope.
template <class T> T SelectComponents(const Keyframe<T>& left, const Keyframe<T>& right, T smooth, const T& stepped)
{
    if constexpr (std::is_same_v<T, float>) {
        return left.outSlope == kInfinity || right.inSlope == kInfinity ? stepped : smooth;
    } else {
        for (int i = 0; i < kComponentCount<T>; ++i)
            if (left.outSlope[i] == kInfinity || right.inSlope[i] == kInfinity)
                smooth[i] = stepped[i];
        return smooth;
    }
}

/// The same, except that a rotation steps as a whole.
template <class T> T ApplyStep(const Keyframe<T>& left, const Keyframe<T>& right, const T& smooth, const T& stepped)
{
    if constexpr (std::is_same_v<T, Quaternionf>) {
        // Puts a 1 in each component that steps. One is enough: an infinite slope in y alone gives
        // (0, 1, 0, 0), and the whole rotation holds.
        const bool steps = SelectComponents(left, right, Splat<T>(0), Splat<T>(1)) != Splat<T>(0);
        return steps ? stepped : smooth;
    } else {
        return SelectComponents(left, right, smooth, stepped);
    }
}

template <class T> T SlopeAt(const Keyframe<T>& left, const Keyframe<T>& right, float u)
{
    constexpr float kShortestWidth = 1.7453293e-7f;
    constexpr float kSteepestSlope = 5729578;
    const float width = right.time - left.time;
    // A segment too narrow to divide by gets a fixed slope.
    const T slope =
        width > kShortestWidth
            ? HermiteDerivative(u, left.value, left.outSlope * width, right.inSlope * width, right.value) / width
            : Splat<T>(kSteepestSlope);
    // A stepped component stays infinite, so a key inserted here makes a step on both of its
    // sides.
    return SelectComponents(left, right, slope, Splat<T>(kInfinity));
}

} // namespace

template <class T> Cubic<T> FitCubic(const Keyframe<T>& left, const Keyframe<T>& right)
{
    constexpr float kShortestWidth = 0.0001f;
    const float width = Max(right.time - left.time, kShortestWidth);
    const float inverseSquare = 1 / Square(width);
    const T rise = right.value - left.value;
    const T m1 = left.outSlope * width;
    const T m2 = right.inSlope * width;

    const auto unlessStepped = [&](const T& term) { return ApplyStep(left, right, term, kZeroKeyValue<T>); };
    // For a step the first three terms become zero, which leaves the left value. From 0 to 8 in 2
    // seconds with flat slopes, a = -16 / 8 = -2 and b = 24 / 4 = 6, so after 1 second the value
    // is -2 + 6 = 4.
    return {unlessStepped((m1 + m2 - rise - rise) * inverseSquare / width),
            unlessStepped((rise * 3 - m1 - m1 - m2) * inverseSquare), unlessStepped(left.outSlope), left.value};
}

template <class T> T EvaluateSegment(const Keyframe<T>& left, const Keyframe<T>& right, float time)
{
    const float width = right.time - left.time;
    if (width == 0)
        return left.value;
    const float u = (time - left.time) / width;
    const T smooth = HermiteInterpolate(u, left.value, left.outSlope * width, right.inSlope * width, right.value);
    // A stepped segment gives its left value even at the right key's own time.
    return ApplyStep(left, right, smooth, left.value);
}

template <class T> Keyframe<T> InterpolateKey(const Keyframe<T>& left, const Keyframe<T>& right, float time)
{
    const float u = (time - left.time) / (right.time - left.time);
    // The margin lets a time that is outside by rounding alone still get the segment's slope.
    // Beyond it, both slopes keep their default of zero.
    if (u < -kEpsilon)
        return {time, left.value};
    if (u > 1 + kEpsilon)
        return {time, right.value};
    const T slope = SlopeAt(left, right, u);
    return {time, EvaluateSegment(left, right, time), slope, slope};
}

// The header only declares these templates, so a further value type needs its own three lines
// here.
template Cubic<float> FitCubic(const Keyframe<float>&, const Keyframe<float>&);
template float EvaluateSegment(const Keyframe<float>&, const Keyframe<float>&, float);
template Keyframe<float> InterpolateKey(const Keyframe<float>&, const Keyframe<float>&, float);

template Cubic<Vector3f> FitCubic(const Keyframe<Vector3f>&, const Keyframe<Vector3f>&);
template Vector3f EvaluateSegment(const Keyframe<Vector3f>&, const Keyframe<Vector3f>&, float);
template Keyframe<Vector3f> InterpolateKey(const Keyframe<Vector3f>&, const Keyframe<Vector3f>&, float);

template Cubic<Quaternionf> FitCubic(const Keyframe<Quaternionf>&, const Keyframe<Quaternionf>&);
template Quaternionf EvaluateSegment(const Keyframe<Quaternionf>&, const Keyframe<Quaternionf>&, float);
template Keyframe<Quaternionf> InterpolateKey(const Keyframe<Quaternionf>&, const Keyframe<Quaternionf>&, float);

} // namespace Vorna

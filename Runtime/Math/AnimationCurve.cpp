/*
 * Evaluates, searches and edits curves of keyframes kept in order of time. Evaluation wraps the
 * time into the key range, finds the segment around it, and stores that segment's cubic in m_Cache
 * with the span of time it serves; the cached segment number is also the first guess of the next
 * search. The binary searches need sorted keys. Slopes do not follow a changed neighbour by
 * themselves, so edits that should stay smooth set them again.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <compare>

namespace Vorna {
namespace {

/// How many segments next to a hint are tried before a binary search.
constexpr int kHintReach = 3;

} // namespace

InfinityMode ToInfinityMode(CurveWrapMode mode)
{
    switch (mode) {
    case CurveWrapMode::Loop: return InfinityMode::Repeat;
    case CurveWrapMode::PingPong: return InfinityMode::PingPong;
    default: return InfinityMode::Clamp;
    }
}

CurveWrapMode ToWrapMode(InfinityMode mode)
{
    switch (mode) {
    case InfinityMode::Repeat: return CurveWrapMode::Loop;
    case InfinityMode::PingPong: return CurveWrapMode::PingPong;
    default: return CurveWrapMode::Clamp;
    }
}

// Evaluation

template <class T> T AnimationCurve<T>::EvaluateOutsideCache(float time) const
{
    if (GetKeyCount() < 2)
        return GetKeys().empty() ? kZeroKeyValue<T> : GetKey(0).value;

    const auto [begin, end] = GetKeyRange();
    float wrapped = time;
    // The end itself counts as outside: under Clamp it gets the last key's value and a cache entry
    // that reaches to infinity.
    if (time >= end || time < begin) {
        const InfinityMode mode = time >= end ? m_Data.m_PostInfinity : m_Data.m_PreInfinity;
        if (mode == InfinityMode::Clamp && time >= end)
            return CacheConstant(GetKeys().back().value, end, kInfinity);
        if (mode == InfinityMode::Clamp) {
            // A start of minus infinity would turn the cubic's argument, and so its value, into NaN.
            constexpr float kLookBack = 1000;
            return CacheConstant(GetKey(0).value, Max(time - kLookBack, std::numeric_limits<float>::lowest()), begin);
        }
        // The way back of a ping-pong runs a segment in reverse, which a cubic read forwards from
        // startTime cannot give, so this path stores nothing in m_Cache.
        if (mode != InfinityMode::Repeat || begin == end)
            return EvaluateUncached(time);
        wrapped = RepeatRange(time, begin, end);
    }
    // The offset puts the cache entry into unwrapped time. With keys at 0 and 2, time 5 wraps to
    // 1; the offset 4 gives a span of 4 to 6, and the cubic is read at 5 - 4 = 1.
    BuildSegmentCache(FindSegment(wrapped), time - wrapped);
    return m_Cache.cubic.Evaluate(time - m_Cache.startTime);
}

template <class T> T AnimationCurve<T>::EvaluateUncached(float time) const
{
    const float wrapped = WrapTimeIntoRange(time);
    const int segment = FindSegment(wrapped);
    return EvaluateSegment(GetKey(segment), GetSegmentEnd(segment), wrapped);
}

template <class T> T AnimationCurve<T>::CacheConstant(const T& value, float startTime, float endTime) const
{
    // The segment number is carried over, since FindSegment starts its next search from it.
    m_Cache = {m_Cache.segment, startTime, endTime, {.d = value}};
    return value;
}

template <class T> void AnimationCurve<T>::BuildSegmentCache(int segment, float timeOffset) const
{
    const Key& left = GetKey(segment);
    const Key& right = GetSegmentEnd(segment);
    m_Cache = {segment, left.time + timeOffset, right.time + timeOffset, FitCubic(left, right)};
}

template <class T> float AnimationCurve<T>::WrapTimeIntoRange(float time) const
{
    const auto [begin, end] = GetKeyRange();
    if (time >= begin && time <= end)
        return time;
    switch (time < begin ? m_Data.m_PreInfinity : m_Data.m_PostInfinity) {
    case InfinityMode::Clamp: return Clamp(time, begin, end);
    case InfinityMode::PingPong: return PingPongRange(time, begin, end);
    default: return RepeatRange(time, begin, end);
    }
}

// Queries

template <class T> TimeRange AnimationCurve<T>::GetKeyRange() const
{
    return GetKeys().empty() ? TimeRange() : TimeRange{GetTime(0), GetTime(GetLastIndex())};
}

template <class T> TimeRange AnimationCurve<T>::GetWrappedRange() const
{
    if (GetKeys().empty())
        return {};
    return {m_Data.m_PreInfinity == InfinityMode::Clamp ? GetTime(0) : -kInfinity,
            m_Data.m_PostInfinity == InfinityMode::Clamp ? GetTime(GetLastIndex()) : kInfinity};
}

/// The last key at or before `time`, or the first where wrapping has rounded the time to just before it.
template <class T> int AnimationCurve<T>::FindSegment(float time) const
{
    const int hint = m_Cache.segment;
    if (time > GetTime(hint)) {
        for (int i = hint; i < hint + kHintReach && i < GetLastIndex(); ++i)
            if (time < GetTime(i + 1))
                return i;
    } else {
        for (int i = hint; i > hint - kHintReach && i >= 0; --i)
            if (time >= GetTime(i))
                return i;
    }
    // With keys at 0, 1 and 2, time 1.5 finds index 2 and gives segment 1. The last key's time
    // gives the last index, which has no key after it; evaluation therefore takes the right key
    // from GetSegmentEnd, not from segment + 1.
    const auto after = std::ranges::upper_bound(GetKeys(), time, {}, &Key::time);
    return std::max(static_cast<int>(after - GetKeys().begin()) - 1, 0);
}

/// The key count when all keys are earlier.
template <class T> int AnimationCurve<T>::FindFirstKeyFrom(float time) const
{
    return static_cast<int>(std::ranges::lower_bound(GetKeys(), time, {}, &Key::time) - GetKeys().begin());
}

template <class T> int AnimationCurve<T>::FindSegmentIndex(float time) const
{
    const auto [begin, end] = GetKeyRange();
    return begin < time && time < end ? FindSegmentIndexCached(-1, time) : -1;
}

template <class T> int AnimationCurve<T>::FindSegmentIndexCached(int hint, float time) const
{
    // The loop reads up to hint + 3, so that many keys must follow the hint; the branch below
    // needs three before it. Nearer the ends the binary search takes over.
    if (hint != -1 && time > GetTime(hint) && hint + kHintReach < GetKeyCount()) {
        for (int i = hint; i < hint + kHintReach; ++i)
            if (time < GetTime(i + 1))
                return i;
    } else if (hint >= kHintReach && time <= GetTime(hint)) {
        for (int i = hint - 1; i >= hint - kHintReach; --i)
            if (GetTime(i) < time)
                return i;
    }
    // Stops short of the last key, so that index + 1 is valid given two keys: with keys at 0, 1
    // and 2, time 5 gives 3 - 1 = 2, clamped to 1.
    return Clamp(FindFirstKeyFrom(time) - 1, 0, GetLastIndex() - 1);
}

template <class T> Keyframe<T> AnimationCurve<T>::InterpolateKeyAt(float time) const
{
    const int segment = FindSegmentIndexCached(-1, time);
    return InterpolateKey(GetKey(segment), GetKey(segment + 1), time);
}

template <class T> int AnimationCurve<T>::FindKeyAtOrAfterFrame(int frame, float sampleRate) const
{
    const int next = FindFirstKeyFrom(static_cast<float>(frame) / sampleRate);
    // The search goes by time but the test by frame. When next is past the end, next - 1 can be a
    // last key slightly before the frame's time that GetFrame still counts as that frame.
    for (const int index : {next, next - 1})
        if (index >= 0 && index < GetKeyCount() && GetFrame(index, sampleRate) >= frame)
            return index;
    return -1;
}

template <class T> int AnimationCurve<T>::FindKeyAtOrBeforeFrame(int frame, float sampleRate) const
{
    const int next = FindFirstKeyFrom(static_cast<float>(frame) / sampleRate);
    // next may lie on the frame itself; if it is later, the key before it is the answer. At 10
    // frames per second, frame 5 is time 0.5, so keys at 0.2 and 0.9 give the first.
    for (const int index : {next, next - 1})
        if (index >= 0 && index < GetKeyCount() && GetFrame(index, sampleRate) <= frame)
            return index;
    return -1;
}

template <class T> bool AnimationCurve<T>::IsNearAKey(float time) const
{
    return std::ranges::any_of(GetKeys(), [time](const Key& key) { return CompareApproximately(key.time, time); });
}

// Editing

template <class T> void AnimationCurve<T>::SetKeys(std::span<const Key> keys)
{
    std::vector<Key> sorted(keys.begin(), keys.end());
    // Unlike `<`, this orders a NaN from a script too.
    std::ranges::sort(sorted, [](const Key& a, const Key& b) { return std::is_lt(std::weak_order(a.time, b.time)); });
    // Keys that share a time are all kept, in no set order, whereas AddKey refuses them.
    SwapKeys(sorted);
}

template <class T> int AnimationCurve<T>::AddKey(const Key& key)
{
    std::vector<Key>& keys = Edit().m_Curve;
    const int index = FindFirstKeyFrom(key.time);
    // The key found is not earlier than the new one, so this test means equal times. With keys at
    // 0, 1 and 2, adding 1 fails and 1.5 goes in at index 2.
    if (index < GetKeyCount() && !(key.time < GetTime(index)))
        return -1;
    keys.insert(keys.begin() + index, key);
    return index;
}

template <class T> int AnimationCurve<T>::AddKeySmoothed(float time, const T& value)
{
    const int index = AddKey({time, value});
    if (index == -1)
        return -1;
    for (int i = std::max(index - 1, 0); i <= std::min(index + 1, GetLastIndex()); ++i)
        SmoothTangents(i, 0);
    return index;
}

template <class T> void AnimationCurve<T>::RemoveKey(int index)
{
    std::vector<Key>& keys = Edit().m_Curve;
    keys.erase(keys.begin() + index);
}

template <class T> int AnimationCurve<T>::MoveKey(int index, Key key)
{
    const float oldTime = GetTime(index);
    // Taken out first, so that a small move is not refused for being near the key's own old place.
    RemoveKey(index);
    if (const int moved = IsNearAKey(key.time) ? -1 : AddKey(key); moved != -1)
        return moved;

    // Not through AddKey, which would drop a key that shared its old time with another.
    key.time = oldTime;
    std::vector<Key>& keys = Edit().m_Curve;
    // The refused move added nothing, so index is the old place again. The new value and slopes
    // are kept; only the time goes back.
    keys.insert(keys.begin() + index, key);
    return index;
}

template <class T> void AnimationCurve<T>::SetSlopes(int index, const T& slope)
{
    Key& key = Edit().m_Curve[index];
    key.inSlope = key.outSlope = slope;
}

template <class T> void AnimationCurve<T>::SmoothBetween(int previous, int index, int next, float weight)
{
    const auto slope = [](const Key& from, const Key& to) {
        return SafeDivide(to.value - from.value, to.time - from.time);
    };
    const T incoming = slope(GetKey(previous), GetKey(index));
    const T outgoing = slope(GetKey(index), GetKey(next));
    // Weight 0 takes the mean, 1 only the incoming slope, -1 only the outgoing one. Through (0,
    // 0), (1, 2) and (3, 2) the slopes are 2 and 0, so weight 0 gives 1.
    SetSlopes(index, outgoing * ((1 - weight) * 0.5f) + incoming * ((weight + 1) * 0.5f));
}

template <class T> void AnimationCurve<T>::SmoothTangents(int index, float weight)
{
    if (GetKeyCount() < 2)
        return;
    if (index > 0 && index < GetLastIndex()) {
        SmoothBetween(index - 1, index, index + 1, weight);
        return;
    }
    // An end key takes the slope of its one segment, and weight plays no part.
    const int segment = index == 0 ? 0 : index - 1;
    const Key& left = GetKey(segment);
    const Key& right = GetKey(segment + 1);
    SetSlopes(index, (right.value - left.value) / (right.time - left.time));
}

template <class T> void AnimationCurve<T>::SmoothTangentsLooped(int index, float weight)
{
    const int last = GetLastIndex();
    if (last >= 1)
        SmoothBetween(index == 0 ? last - 1 : index - 1, index, index == last ? 1 : index + 1, weight);
}

template <class T> void AnimationCurve<T>::CutToFrameRange(int firstFrame, int lastFrame, float sampleRate)
{
    std::vector<Key> kept;
    if (GetKeyCount() >= 2) {
        const int lowest = GetFrame(0, sampleRate);
        const int highest = GetFrame(GetLastIndex(), sampleRate);
        // The range is limited to the frames that the keys span: 10 to 50 on a curve of frames 0
        // to 30 becomes 10 to 30.
        kept = CopyFrames(Clamp(firstFrame, lowest, highest), Clamp(lastFrame, lowest, highest), sampleRate);
    }
    SwapKeys(kept);
}

/// The keys from one frame to the other, timed from the first, with a new key at each end that has none.
template <class T> std::vector<Keyframe<T>> AnimationCurve<T>::CopyFrames(int start, int stop, float sampleRate) const
{
    const int first = FindKeyAtOrAfterFrame(start, sampleRate);
    const int last = FindKeyAtOrBeforeFrame(stop, sampleRate);
    if (start >= stop || first == -1 || last == -1)
        return {};

    const float startTime = static_cast<float>(start) / sampleRate;
    std::vector<Key> keys;
    // Room for the keys from first to last and two new ends. Where no key lies between start and
    // stop, first comes after last and only the new ends remain.
    keys.reserve(std::max(last - first, 0) + 3);
    if (GetFrame(first, sampleRate) != start)
        keys.push_back(InterpolateKeyAt(startTime));
    for (int i = first; i <= last; ++i)
        keys.push_back(GetKey(i));
    if (GetFrame(last, sampleRate) != stop)
        keys.push_back(InterpolateKeyAt(static_cast<float>(stop) / sampleRate));

    // With keys on frames 0, 10 and 30, cutting 5 to 20 keeps frame 10, adds 5 and 20, and shifts
    // the three to 0, 5 and 15.
    for (Key& key : keys)
        key.time -= startTime;
    return keys;
}

template <class T> void AnimationCurve<T>::AddLoopKey(int frameCount, float sampleRate)
{
    if (GetKeyCount() < 2)
        return;
    const Key& first = GetKey(0);
    // 30 frames at 30 per second put the copy at time 1. If a key already has that time, AddKey
    // adds nothing, and the smoothing still runs.
    AddKey({static_cast<float>(frameCount) / sampleRate, first.value, first.outSlope, first.outSlope});
    SmoothTangentsLooped(0, 0);
    SmoothTangentsLooped(GetLastIndex(), 0);
}

template <class T>
void AnimationCurve<T>::MakeQuaternionsContinuous()
    requires std::same_as<T, Quaternionf>
{
    if (GetKeyCount() < 2)
        return;
    // q and -q are the same rotation, but blending their components passes through zero, so
    // neighbours need matching signs. Starting from the last key compares the first with it, as a
    // loop would.
    Quaternionf previous = GetKeys().back().value;
    for (Key& key : Edit().m_Curve)
        previous = key.value = NearestEquivalent(key.value, previous);
    // A separate pass, because a slope needs the final signs of both neighbours.
    for (int i = 0; i < GetKeyCount(); ++i)
        SmoothTangents(i, 0);
}

template <class T>
void AnimationCurve<T>::MakeLastKeyContinuous()
    requires std::same_as<T, Quaternionf>
{
    if (GetKeyCount() < 2)
        return;
    Quaternionf& value = Edit().m_Curve.back().value;
    value = NearestEquivalent(value, GetKey(GetLastIndex() - 1).value);
    SmoothTangentsLooped(GetLastIndex(), 0);
}

// The members are defined in this source file, so a further value type needs its own line here
// before other sources can link against it.
template class AnimationCurve<float>;
template class AnimationCurve<Vector3f>;
template class AnimationCurve<Quaternionf>;

} // namespace Vorna

#pragma once

#include "Runtime/Math/Keyframe.h"

#include <concepts>
#include <span>
#include <vector>

namespace Vorna {

/// How a curve goes on beyond its keys. The values are stored in files; an unknown one repeats.
enum class InfinityMode : int32_t { PingPong = 0, Repeat = 1, Clamp = 2 };

/// The same choice as scripts number it; any other value clamps.
enum class CurveWrapMode : int32_t { Loop = 2, PingPong = 4, Clamp = 8 };

InfinityMode ToInfinityMode(CurveWrapMode mode);
CurveWrapMode ToWrapMode(InfinityMode mode);

/// Empty by default.
struct TimeRange {
    float begin = kInfinity;
    float end = -kInfinity;

    bool operator==(const TimeRange&) const = default;
};

/// A piecewise cubic Hermite curve of float, Vector3f or Quaternionf. Evaluating writes a cache, so a curve serves one
/// thread at a time. Key indices that are passed in must be valid; -1 in a result means none.
template <class T> class AnimationCurve {
public:
    using Key = Keyframe<T>;

    /// All that is stored of a curve.
    struct Data {
        std::vector<Key> m_Curve; ///< By ascending time.
        InfinityMode m_PreInfinity = InfinityMode::Clamp;
        InfinityMode m_PostInfinity = InfinityMode::Clamp;
    };

    /// Zero for an empty curve. Quick for a time close to that of the last call.
    T Evaluate(float time) const
    {
        if (time >= m_Cache.startTime && time < m_Cache.endTime)
            return m_Cache.cubic.Evaluate(time - m_Cache.startTime);
        return EvaluateOutsideCache(time);
    }

    /// Needs two keys.
    T EvaluateUncached(float time) const;

    const Data& GetData() const { return m_Data; }
    std::span<const Key> GetKeys() const { return m_Data.m_Curve; }
    const Key& GetKey(int index) const { return m_Data.m_Curve[index]; }
    int GetKeyCount() const { return static_cast<int>(m_Data.m_Curve.size()); }

    TimeRange GetKeyRange() const;
    /// The key range, made infinite on each side that does not clamp.
    TimeRange GetWrappedRange() const;

    CurveWrapMode GetPreInfinityAsWrapMode() const { return ToWrapMode(m_Data.m_PreInfinity); }
    CurveWrapMode GetPostInfinityAsWrapMode() const { return ToWrapMode(m_Data.m_PostInfinity); }
    void SetPreInfinityFromWrapMode(CurveWrapMode mode) { Edit().m_PreInfinity = ToInfinityMode(mode); }
    void SetPostInfinityFromWrapMode(CurveWrapMode mode) { Edit().m_PostInfinity = ToInfinityMode(mode); }

    /// The left key of the segment that holds `time`; none unless that lies strictly between the first and last keys.
    int FindSegmentIndex(float time) const;
    /// Looks near `hint`, an earlier result or -1, first. A time outside the keys gives the nearest segment. Needs two
    /// keys.
    int FindSegmentIndexCached(int hint, float time) const;
    /// Needs two keys.
    Key InterpolateKeyAt(float time) const;

    /// Both need a key. A key's frame is the nearest whole one.
    int FindKeyAtOrAfterFrame(int frame, float sampleRate) const;
    int FindKeyAtOrBeforeFrame(int frame, float sampleRate) const;

    /// For changes that the operations below do not cover. Do not keep the reference across an evaluation.
    Data& Edit()
    {
        InvalidateCache();
        return m_Data;
    }

    /// Takes keys in any order; they may share times.
    void SetKeys(std::span<const Key> keys);
    void SwapKeys(std::vector<Key>& sortedKeys) { Edit().m_Curve.swap(sortedKeys); }

    /// The new key's index; none, and no change, when a key has that time.
    int AddKey(const Key& key);
    /// Likewise, and smooths the new key and its neighbours.
    int AddKeySmoothed(float time, const T& value);
    void RemoveKey(int index);
    /// Replaces a key and returns its new index. It keeps its old time where the new one is as good as another key's.
    int MoveKey(int index, Key key);

    /// Aims both slopes of a key by its neighbours: weight 1 follows the previous key, -1 the next and 0 both alike.
    void SmoothTangents(int index, float weight);
    /// Likewise for a curve whose last key repeats its first.
    void SmoothTangentsLooped(int index, float weight);

    /// Keeps what lies between the two frames and moves it to start at time 0. Less than one frame leaves no keys.
    void CutToFrameRange(int firstFrame, int lastFrame, float sampleRate);
    /// Repeats the first key at `frameCount` and smooths the seam.
    void AddLoopKey(int frameCount, float sampleRate);

    /// Negates values so that each key is the short way round from the one before it, and recomputes the slopes.
    void MakeQuaternionsContinuous()
        requires std::same_as<T, Quaternionf>;
    void MakeLastKeyContinuous()
        requires std::same_as<T, Quaternionf>;

private:
    /// The polynomial that gives the curve from `startTime` up to `endTime`.
    struct Cache {
        int segment = 0;
        float startTime = kInfinity;
        float endTime = 0;
        Cubic<T> cubic;
    };

    void InvalidateCache()
    {
        m_Cache.segment = 0;
        m_Cache.startTime = kInfinity;
    }

    T EvaluateOutsideCache(float time) const;
    T CacheConstant(const T& value, float startTime, float endTime) const;
    void BuildSegmentCache(int segment, float timeOffset) const;
    float WrapTimeIntoRange(float time) const;
    int FindSegment(float time) const;
    int FindFirstKeyFrom(float time) const;
    bool IsNearAKey(float time) const;
    void SmoothBetween(int previous, int index, int next, float weight);
    std::vector<Key> CopyFrames(int start, int stop, float sampleRate) const;
    void SetSlopes(int index, const T& slope);

    int GetLastIndex() const { return GetKeyCount() - 1; }
    float GetTime(int index) const { return GetKey(index).time; }
    int GetFrame(int index, float sampleRate) const { return RoundProductToInt(GetTime(index), sampleRate); }
    /// The last key ends its own segment.
    const Key& GetSegmentEnd(int segment) const { return GetKey(segment < GetLastIndex() ? segment + 1 : segment); }

    mutable Cache m_Cache;
    Data m_Data;
};

extern template class AnimationCurve<float>;
extern template class AnimationCurve<Vector3f>;
extern template class AnimationCurve<Quaternionf>;

} // namespace Vorna

#pragma once

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Utilities/List.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

class AnimationState;
class MonoScript;

/// The movement of the transform at a path, or its scale.
struct Vector3Curve {
    std::string path;
    AnimationCurve<Vector3f> curve;
    int32_t hash = 0; ///< Of the binding; 0 until the animation that samples the curve binds it.
};

/// Any other animated property: the field `attribute` of the component of class `classID` (of `script`, for a script
/// component) at a path.
struct FloatCurve {
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve<float> curve;
    int32_t hash = 0; ///< As `Vector3Curve::hash`.
};

/// One animation: curves for the transforms below an animated game object, addressed by their paths, curves for other
/// properties, and events by time. Its rotation curves may be stored compressed, which is lossy; in memory they are
/// always whole. The animation states that play a clip are told of every change through the clip-changed callback.
/// Main thread only.
class AnimationClip final : public NamedObject {
    VORNA_CLASS(AnimationClip, NamedObject)

public:
    /// Called with the clip and the states that play it after a change, and with a null clip before the clip goes
    /// away; the callee then empties the list.
    using ClipChangedCallback = void (*)(AnimationClip* clip, List<AnimationState>& users);
    static void SetClipChangedCallback(ClipChangedCallback callback);

    static void InitializeClass();

    explicit AnimationClip(ObjectCreation creation);
    ~AnimationClip() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    int GetMemorySize() const override { return static_cast<int>(GetMemoryFootprint()); }
    size_t GetMemoryFootprint() const;

    /// Adds, merges into, replaces or, for a null curve, removes the curve of a property. `attribute` names the
    /// property; a transform's rotation, position and scale are set one component at a time ("m_LocalPosition.x") and
    /// removed only whole. Errors are logged.
    void SetCurve(std::string_view path, int32_t classID, int32_t scriptInstanceID, std::string_view attribute,
                  const AnimationCurve<float>* curve);
    void ClearCurves();
    /// Takes each rotation key the short way round from the one before it.
    void EnsureQuaternionContinuity();
    /// Before the events of the same time.
    void AddEvent(const AnimationEvent& event);

    /// The span of the keys and events; empty (+infinity, -infinity) for a clip that has neither.
    TimeRange GetRange();
    /// Likewise, each side made infinite where a curve does not clamp there.
    TimeRange GetWrappedRange();
    void InvalidateRanges();

    /// The frame numbers that leave an end of a range uncut: it then lies at the clip's own first or last frame.
    static constexpr int32_t kUncutFirstFrame = INT32_MIN;
    static constexpr int32_t kUncutLastFrame = INT32_MAX;

    /// Cuts every curve to the frames `firstFrame` to `lastFrame`, moved to start at 0; with `addLoopFrame` the first
    /// key is repeated after the last, so that the cut loops smoothly.
    void ExtractFrameRange(int firstFrame, int lastFrame, bool addLoopFrame);

    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& compressed) const;
    /// A damaged curve is logged and left empty.
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float sampleRate) { m_SampleRate = sampleRate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    /// A wrap-mode value; new states of the clip take it.
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t wrapMode) { m_WrapMode = wrapMode; }

    /// For sampling, which caches its bindings in the records. Call `NotifyChanged` after changing the keys.
    std::vector<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    std::vector<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    std::vector<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    std::vector<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    const std::vector<QuaternionCurve>& GetRotationCurves() const { return m_RotationCurves; }
    const std::vector<Vector3Curve>& GetPositionCurves() const { return m_PositionCurves; }
    const std::vector<Vector3Curve>& GetScaleCurves() const { return m_ScaleCurves; }
    const std::vector<FloatCurve>& GetFloatCurves() const { return m_FloatCurves; }
    /// By ascending time.
    const std::vector<AnimationEvent>& GetEvents() const { return m_Events; }

    /// The states that play the clip; each links itself in and out.
    List<AnimationState>& GetUsers() { return m_Users; }
    /// Tells the users that the curves or events changed.
    void NotifyChanged();

private:
    template <class Visitor> void TransferRotationCurves(Visitor& transfer);
    void Changed();

    List<AnimationState> m_Users;
    float m_SampleRate = 60;
    bool m_Compressed = false;
    int32_t m_WrapMode = 0;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<AnimationEvent> m_Events;
    TimeRange m_WrappedRange{0, 0};
    TimeRange m_Range{0, 0};
};

} // namespace Vorna

#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/Flags.h"
#include "Runtime/Utilities/List.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Vorna {

class Animation;
class AnimationClip;
class Transform;

/// How a state's time runs through its clip; the values are the scripts'.
enum class AnimationWrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

/// How a state joins the mix: blended with the others of its layers, or added on top of them.
enum class AnimationBlendMode : int32_t { Blend = 0, Additive = 1 };

enum class StateFlags : uint32_t {
    None = 0,
    Fading = 0x01,
    Enabled = 0x02,
    StopWhenFaded = 0x04,
    QueuedClone = 0x08,
    OwnsCurves = 0x10,
    AutoFadeOutBegun = 0x20,
    DestroyAtNextUpdate = 0x40,
    ClipHasEvents = 0x80,
    IsClone = 0x100,
};
template <> inline constexpr bool kIsFlagEnum<StateFlags> = true;

/// What a state asks of its animation before the next sample.
enum class AnimationDirty : uint32_t { None = 0, Bindings = 1, Order = 2, All = 3 };
template <> inline constexpr bool kIsFlagEnum<AnimationDirty> = true;

/// Where a clip's range is empty or has no length, the state stays at its start instead of giving NaN.
float WrapTime(float time, TimeRange range, int32_t wrapMode);

/// The playing state of one clip in one `Animation`, which owns it: time, weight and fade, layer, blend mode, the
/// transforms it may drive. Scripts reach it through a weakly held wrapper whose native pointer its destruction clears.
/// Main thread only.
class AnimationState {
public:
    /// A bound curve's source in one state: a `AnimationCurve<float>`, `<Vector3f>` or `<Quaternionf>`, as the bound
    /// curve's kind says.
    using CurveSource = const void*;

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(std::string_view name, AnimationClip* clip, double time, int32_t wrapMode, bool isClone);

    bool IsEnabled() const { return HasFlag(StateFlags::Enabled); }
    void SetEnabled(bool enabled);
    void SetTime(float time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float time) { m_WrappedTime = time; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    /// Without the event-cursor reset of `SetSpeed`.
    void SetSpeedKeepingEvents(float speed) { m_Speed = m_EffectiveSpeed = speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode);
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    void SetWeightImmediate(float weight, bool stopWhenDone);
    void SetupFade(float targetWeight, float length, bool stopWhenDone);
    float GetFadeOutLength() const { return m_FadeOutLength; }
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetStopTime() const { return m_StopTime; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    int32_t GetLayer() const { return m_Layer; }
    /// Asks the owner to re-sort its states.
    void SetLayer(int32_t layer);
    int32_t GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    void Stop();

    /// Advances one update. True when a fade stopped the state in it.
    bool Update(double now, Animation& animation);

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string_view name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(std::string_view name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    /// The clip's range; its end is the state's length.
    TimeRange GetRange() const { return m_ClipRange; }
    float GetLength() const { return m_ClipRange.end; }

    StateFlags GetFlags() const { return m_Flags; }
    bool HasFlag(StateFlags flag) const { return HasAny(m_Flags, flag); }
    void SetFlag(StateFlags flag, bool on) { m_Flags = on ? m_Flags | flag : m_Flags & ~flag; }
    int32_t& GetEventCursor() { return m_EventCursor; }

    AnimationDirty TakeDirtyFlags() { return std::exchange(m_Dirty, AnimationDirty::None); }

    void AddMixingTransform(Transform& transform, bool recursive);
    bool ShouldMixTransform(const Transform& transform) const;

    CurveSource* GetCurves() const { return m_Curves; }
    void AllocateCurves(size_t count);
    void ShareCurves(const AnimationState& other);
    void FreeCurves();

    /// Installed as the clips' change callback: the clip changed, or went away when it is null.
    static void OnClipChanged(AnimationClip* clip, List<AnimationState>& users);

    /// The wrapper's weak handle, 0 while there is none.
    uint32_t& GetScriptHandle() { return m_ScriptHandle; }

    /// Cleared when the state is destroyed, so that code that calls scripts can tell whether it is still there.
    class Watch {
    public:
        explicit Watch(AnimationState& state);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        AnimationState* Get() const { return m_State; }

    private:
        friend class AnimationState;
        AnimationState* m_State;
        Watch* m_Next;
    };

private:
    friend class Animation;

    void ReadClipRanges();
    float WrapAndFireEvents(double previousTime, float unwrapped, Animation& animation);
    void RunFade(float deltaTime);

    uint32_t m_ScriptHandle = 0;
    CurveSource* m_Curves = nullptr;
    std::unique_ptr<CurveSource[]> m_OwnedCurves;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastUpdateTime = 0;
    int32_t m_Layer = 0;
    float m_Speed = 1;
    float m_EffectiveSpeed = 1;
    float m_StopTime = 0;
    float m_FadeOutLength = 0;
    float m_TargetWeight = 0;
    StateFlags m_Flags = StateFlags::None;
    int32_t m_EventCursor = -1;
    AnimationDirty m_Dirty = AnimationDirty::All;
    int32_t m_WrapMode = 0;
    int32_t m_BlendMode = 0;
    float m_FadeSpeed = 0;
    float m_StoppedWrappedTime = 0;
    float m_SavedWeight = 0;
    TimeRange m_ClipRange{0, 0};
    TimeRange m_ClipWrappedRange{0, 0};
    AnimationClip* m_Clip = nullptr;
    ListNode<AnimationState> m_ClipNode{this};
    std::string m_Name;
    std::string m_ParentName;
    std::map<int32_t, bool> m_MixingTransforms;
    Watch* m_Watches = nullptr;
    /// The component's last update walk that reached this state.
    uint32_t m_LastWalk = 0;
};

} // namespace Vorna

/*
 * Advances one playing clip: its time, its weight and the events it passes. `Update` adds the
 * clock's step to the time, lets `WrapAndFireEvents` bring it into the clip's range and call event
 * functions, then runs the fade, which may end in `Stop`. Event functions can destroy the state in
 * mid-update, so code that goes on after them asks a `Watch` first. The clip's list of users leads
 * `OnClipChanged` back to the states, whose cached ranges it renews. Changes that concern the
 * owner are left as bits in `m_Dirty` for it to take.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mono/ScriptWrappers.h"

#include <cmath>
#include <limits>

namespace Vorna {
namespace {

constexpr float kFadeLengthEpsilon = 0.001f;
constexpr float kFadeSpeedEpsilon = 0.0001f;
constexpr float kImmediateFadeSpeed = 1000;

bool IsEmpty(TimeRange range)
{
    // Written as a negation so that a NaN bound counts as empty too. A range with equal ends is
    // not empty.
    return !(range.begin <= range.end);
}

float StopTimeOf(int32_t wrapMode, TimeRange range, TimeRange wrappedRange)
{
    switch (static_cast<AnimationWrapMode>(wrapMode)) {
    case AnimationWrapMode::Default: return wrappedRange.end;
    case AnimationWrapMode::Once: return range.end;
    // No finite time passes infinity, so the automatic fade-out in `Update` never begins for these
    // modes.
    default: return std::numeric_limits<float>::infinity();
    }
}

bool Clamps(int32_t wrapMode)
{
    return wrapMode == ToUnderlying(AnimationWrapMode::Once) ||
           wrapMode == ToUnderlying(AnimationWrapMode::ClampForever);
}

/// The walk of a state's events, which asks after every call whether the state and its animation are still there.
class StateEventWalk final : public AnimationEventTarget {
public:
    // The animation is kept by instance ID, not by pointer, so that each lookup can notice that it
    // is gone.
    StateEventWalk(AnimationState& state, Animation& animation)
        : m_State(state), m_AnimationID(animation.GetInstanceID())
    {
    }

    // The pointer leads into the state itself, so it must be fetched again after each call that
    // may run a script.
    int32_t* FindEventCursor() override
    {
        AnimationState* state = m_State.Get();
        return state ? &state->GetEventCursor() : nullptr;
    }

    std::span<const AnimationEvent> GetEvents() override
    {
        AnimationState* state = m_State.Get();
        AnimationClip* clip = state ? state->GetClip() : nullptr;
        return clip ? std::span<const AnimationEvent>(clip->GetEvents()) : std::span<const AnimationEvent>();
    }

    Component* FindAnimation() override { return dynamic_pptr_cast<Animation*>(FindObject(m_AnimationID)); }
    AnimationState* FindState() override { return m_State.Get(); }

private:
    AnimationState::Watch m_State;
    int32_t m_AnimationID;
};

} // namespace

float WrapTime(float time, TimeRange range, int32_t wrapMode)
{
    // An empty range, that of a clip without keys, would give NaN.
    if (IsEmpty(range))
        return 0;
    const bool clamps = Clamps(wrapMode);
    const bool repeats = wrapMode == ToUnderlying(AnimationWrapMode::Loop);
    const bool pingPongs = wrapMode == ToUnderlying(AnimationWrapMode::PingPong);
    // With `Loop` on a range of 0 to 2, a time of 5 gives 1. `Default` has no branch here and
    // returns the time as it is, even outside the range.
    if (time >= range.end || time < range.begin) {
        if (clamps)
            return time >= range.end ? range.end : range.begin;
        if (repeats)
            return RepeatRange(time, range.begin, range.end);
        if (pingPongs)
            return PingPongRange(time, range.begin, range.end);
    }
    return time;
}

AnimationState::Watch::Watch(AnimationState& state) : m_State(&state), m_Next(state.m_Watches)
{
    // Watches form a list through the state, newest first. They live outside it, and a state may
    // have several at once.
    state.m_Watches = this;
}

AnimationState::Watch::~Watch()
{
    // The state's destructor has already cleared this watch, and the list's head went with the
    // state, so there is nothing to unlink.
    if (!m_State)
        return;
    for (Watch** link = &m_State->m_Watches; *link; link = &(*link)->m_Next) {
        if (*link == this) {
            *link = m_Next;
            break;
        }
    }
}

AnimationState::~AnimationState()
{
    for (Watch* watch = m_Watches; watch; watch = watch->m_Next)
        watch->m_State = nullptr;
    // Leaves the clip's list of users, or `OnClipChanged` would later walk into a destroyed state.
    m_ClipNode.remove_from_list();
    m_Clip = nullptr;
    FreeCurves();
    ClearWeakScriptObject(m_ScriptHandle);
}

void AnimationState::Init(std::string_view name, AnimationClip* clip, double time, int32_t wrapMode, bool isClone)
{
    m_Clip = clip;
    SetFlag(StateFlags::IsClone, isClone);
    if (clip) {
        ReadClipRanges();
        clip->GetUsers().push_back(m_ClipNode);
        m_Name = name;
    }
    m_Flags &= ~(StateFlags::Fading | StateFlags::Enabled | StateFlags::StopWhenFaded | StateFlags::QueuedClone |
                 StateFlags::AutoFadeOutBegun | StateFlags::DestroyAtNextUpdate);
    m_Weight = m_FadeOutLength = m_WrappedTime = 0;
    m_Layer = 0;
    m_EventCursor = kEventCursorSearch;
    // Needs the ranges read above, from which it takes the stop time. The wrapped time below in
    // turn needs the mode set here.
    SetWrapMode(wrapMode);
    m_Time = 0;
    m_WrappedTime = WrapTime(0, m_ClipRange, m_WrapMode);
    m_LastUpdateTime = time;
    m_Speed = m_EffectiveSpeed = 1;
    m_BlendMode = ToUnderlying(AnimationBlendMode::Blend);
    m_Dirty = AnimationDirty::All;
}

void AnimationState::ReadClipRanges()
{
    m_ClipRange = m_Clip->GetRange();
    m_ClipWrappedRange = m_Clip->GetWrappedRange();
    SetFlag(StateFlags::ClipHasEvents, !m_Clip->GetEvents().empty());
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock only on the change to enabled. A state disabled at 3 and enabled at 10
    // would otherwise jump by 7 seconds in its next update.
    if (enabled && !IsEnabled())
        m_LastUpdateTime = GetTimeManager().GetCurTime();
    SetFlag(StateFlags::Enabled, enabled);
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_ClipRange, m_WrapMode);
    // The cursor belonged to the old time, so the next walk has to find its place anew.
    m_EventCursor = kEventCursorSearch;
}

void AnimationState::SetSpeed(float speed)
{
    if ((speed > 0) != (m_Speed > 0))
        m_EventCursor = kEventCursorSearch;
    m_Speed = m_EffectiveSpeed = speed;
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    m_StopTime = StopTimeOf(mode, m_ClipRange, m_ClipWrappedRange);
}

void AnimationState::SetLayer(int32_t layer)
{
    m_Dirty |= AnimationDirty::Order;
    m_Layer = layer;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenDone)
{
    m_Weight = weight;
    m_Flags &= ~(StateFlags::Fading | StateFlags::AutoFadeOutBegun);
    SetFlag(StateFlags::StopWhenFaded, stopWhenDone);
}

void AnimationState::SetupFade(float targetWeight, float length, bool stopWhenDone)
{
    const float delta = targetWeight - m_Weight;
    // Weight per second, signed: from 1 to 0 over 0.5 seconds gives -2. Lengths up to the epsilon
    // avoid the division and use a speed that ends the fade almost at once.
    const float speed = length > kFadeLengthEpsilon ? delta / length : delta * kImmediateFadeSpeed;
    // A repeated request for the same target must not slow the fade down. A fade from 1 to 0 at -1
    // per second has reached 0.5 after half a second; asked again for one second, it would drop to
    // -0.5, and a request in each frame would stretch it on and on.
    const bool keepsRunningFade = HasFlag(StateFlags::Fading) &&
                                  std::abs(m_TargetWeight - targetWeight) < kFadeSpeedEpsilon &&
                                  std::abs(speed) < std::abs(m_FadeSpeed);
    if (!keepsRunningFade)
        m_FadeSpeed = speed;
    // With the weight already at its target the speed is 0 and the fade would never end. A
    // positive speed overshoots in the next update with a time step, which snaps the weight back
    // and ends the fade.
    if (std::abs(m_FadeSpeed) < kFadeSpeedEpsilon)
        m_FadeSpeed = kImmediateFadeSpeed;
    m_TargetWeight = targetWeight;
    m_Flags |= StateFlags::Fading;
    SetFlag(StateFlags::StopWhenFaded, stopWhenDone);
    m_Flags &= ~StateFlags::AutoFadeOutBegun;
}

void AnimationState::Stop()
{
    // Must be read before the flag is cleared below: only a queued clone that was still enabled
    // asks to be destroyed. `Animation::UpdateAnimation` carries that out.
    if (IsEnabled() && HasFlag(StateFlags::QueuedClone))
        m_Flags |= StateFlags::DestroyAtNextUpdate;
    m_Flags &= ~StateFlags::Enabled;
    m_Time = 0;
    m_WrappedTime = WrapTime(0, m_ClipRange, m_WrapMode);
    m_Flags &= ~(StateFlags::Fading | StateFlags::StopWhenFaded);
    m_EventCursor = kEventCursorSearch;
}

bool AnimationState::Update(double now, Animation& animation)
{
    // Subtracted as doubles and narrowed afterwards, so that a small step keeps its precision when
    // the clock is large.
    const float deltaTime = static_cast<float>(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    const float delta = m_EffectiveSpeed * deltaTime;
    const double previousTime = m_Time;
    m_Time += delta;

    // An event function may destroy this state, so no member may be touched after the call until
    // the watch has been asked.
    const Watch self(*this);
    const float wrapped = WrapAndFireEvents(previousTime, m_WrappedTime + delta, animation);
    if (!self.Get())
        return false;
    m_WrappedTime = wrapped;

    // With a stop time of 2 and a fade-out of 0.3 the fade begins once the time is past 1.7. The
    // flag keeps later updates from starting it again, and is set after `SetupFade` because that
    // clears it.
    if (m_StopTime - m_FadeOutLength < m_Time && !HasFlag(StateFlags::AutoFadeOutBegun)) {
        SetupFade(0, m_FadeOutLength, true);
        m_Flags |= StateFlags::AutoFadeOutBegun;
    }
    if (!HasFlag(StateFlags::Fading))
        return false;
    // Uses the clock's step, not the one scaled by speed, so a state with speed 0 still fades.
    m_Weight += deltaTime * m_FadeSpeed;
    const bool ended = m_FadeSpeed > 0 ? m_Weight > m_TargetWeight : m_Weight < m_TargetWeight;
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    m_Flags &= ~(StateFlags::Fading | StateFlags::AutoFadeOutBegun);
    if (!HasFlag(StateFlags::StopWhenFaded))
        return false;
    // `Stop` puts the wrapped time back to the start, so the end pose's time is saved first for
    // `Animation::SampleFinalFrame`.
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

// The events walk from the old wrapped time to the new one, across the clip's ends where the time wraps.
float AnimationState::WrapAndFireEvents(double previousTime, float unwrapped, Animation& animation)
{
    const float start = m_ClipRange.begin, end = m_ClipRange.end;
    const float time = static_cast<float>(m_Time);
    // Within the range a looping time just adds up; at an end it is taken from the total time. On
    // a clip of 0 to 2, a wrapped 1.95 plus 0.1 is outside, and a total of 6.05 gives 0.05.
    float wrapped = unwrapped;
    if (IsEmpty(m_ClipRange))
        wrapped = m_WrapMode == ToUnderlying(AnimationWrapMode::Default) ? unwrapped : 0;
    else if (m_WrapMode == ToUnderlying(AnimationWrapMode::Loop)) {
        if (unwrapped >= end || unwrapped < start)
            wrapped = RepeatRange(time, start, end);
    } else if (Clamps(m_WrapMode))
        wrapped = Clamp(time, start, end);
    else if (m_WrapMode != ToUnderlying(AnimationWrapMode::Default))
        wrapped = PingPongRange(time, start, end);

    if (HasFlag(StateFlags::ClipHasEvents) && !IsEmpty(m_ClipRange)) {
        StateEventWalk walk(*this, animation);
        const EventUpdate update{.wrapMode = m_WrapMode,
                                 .previousTime = previousTime,
                                 .time = m_Time,
                                 .unwrappedTime = unwrapped,
                                 .wrappedTime = wrapped,
                                 .start = start,
                                 .end = end,
                                 .forward = m_EffectiveSpeed >= 0};
        FireEventsOfUpdate(walk, update);
    }
    // A local, since the state may be gone by now.
    return wrapped;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    // `emplace` keeps an existing entry, so adding the same transform again leaves its first
    // `recursive` value.
    m_MixingTransforms.emplace(transform.GetInstanceID(), recursive);
    m_Dirty |= AnimationDirty::Bindings;
}

bool AnimationState::ShouldMixTransform(const Transform& transform) const
{
    // No entries means no restriction: the state drives all transforms.
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : m_MixingTransforms) {
        if (!recursive) {
            if (instanceID == transform.GetInstanceID())
                return true;
        } else if (IsChildOrSameTransform(&transform, dynamic_instanceID_cast<Transform*>(instanceID)))
            return true;
    }
    return false;
}

void AnimationState::AllocateCurves(size_t count)
{
    // The array starts out with null sources, and an array owned before is released by the
    // assignment.
    m_OwnedCurves = std::make_unique<CurveSource[]>(count);
    m_Curves = m_OwnedCurves.get();
    m_Flags |= StateFlags::OwnsCurves;
}

void AnimationState::ShareCurves(const AnimationState& other)
{
    // Comes first, as it also nulls `m_Curves`. The array taken over still belongs to the other
    // state, which must keep it for as long as this one reads it.
    FreeCurves();
    m_Curves = other.m_Curves;
    m_Flags &= ~StateFlags::OwnsCurves;
}

void AnimationState::FreeCurves()
{
    // Does nothing for a state that shares its curves: it only forgets the pointer, and the
    // owner's array stays.
    m_OwnedCurves.reset();
    m_Curves = nullptr;
    m_Flags &= ~StateFlags::OwnsCurves;
}

void AnimationState::OnClipChanged(AnimationClip* clip, List<AnimationState>& users)
{
    for (AnimationState& state : users) {
        if (clip)
            state.ReadClipRanges();
        else {
            // Without the flag, `WrapAndFireEvents` starts no walk for a clip that is gone. The
            // cached ranges keep their last values.
            state.m_Flags &= ~StateFlags::ClipHasEvents;
            state.m_Clip = nullptr;
        }
        state.m_Dirty |= AnimationDirty::Bindings;
    }
    // The list is emptied only after the loop, which still walks through its nodes.
    if (!clip)
        users.clear();
}

} // namespace Vorna

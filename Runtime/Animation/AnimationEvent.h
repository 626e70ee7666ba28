#pragma once

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoTypes.h"

#include <span>
#include <string>

namespace Vorna {

class Component;

/// A call that a clip makes at one of its times: `functionName` on every script of the animated game object, with at
/// most one argument, chosen by the function's parameter.
struct AnimationEvent {
    static constexpr const char* kTypeName = "AnimationEvent";

    template <class Visitor> void Transfer(Visitor& transfer);

    float time = 0;
    std::string functionName;
    std::string data; ///< The string argument.
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t messageOptions = 0; ///< Kept for scripts; firing does not read it.
    /// The state that fires the event: set only while a function that takes the event runs, on the copy that it is
    /// lent, and cleared should the function destroy the state.
    const AnimationState::Watch* state = nullptr;
};

/// Where a state's walk through its clip's events stands: the index of the next event in the direction of play, or
/// one of these.
inline constexpr int32_t kEventCursorSearch = -1;
inline constexpr int32_t kEventCursorNone = -2;

/// The state whose events are walked, as the walk sees it between the calls that it makes. An event's function may stop
/// the state, give it a new time, destroy it, its clip or its animation, or add events to the clip; the walk asks
/// again after every call and stops when what it needs is gone. So these must not hold pointers across the calls.
class AnimationEventTarget {
public:
    /// The state's event cursor; null once the state is gone.
    virtual int32_t* FindEventCursor() = 0;
    /// The events of the state's clip as they stand now; empty once the clip is gone.
    virtual std::span<const AnimationEvent> GetEvents() = 0;
    /// The animation that plays the state; null once it is gone.
    virtual Component* FindAnimation() = 0;
    /// What a function that takes the event sees as the firing state; null once it is gone.
    virtual AnimationState* FindState() = 0;

protected:
    ~AnimationEventTarget() = default;
};

/// Fires the events from the cursor up to `time` in the direction of play, and moves the cursor on. After a reset of
/// the cursor only the events exactly at `time` fire.
void FireEvents(AnimationEventTarget& target, float time, bool forward);

/// One update of a state, as its event walks need it. Times before wrapping are the state's own.
struct EventUpdate {
    int32_t wrapMode = 0;     ///< The state's wrap-mode value.
    double previousTime = 0;  ///< The state's time before the update.
    double time = 0;          ///< And after it.
    float unwrappedTime = 0;  ///< The wrapped time before the update plus the step.
    float wrappedTime = 0;    ///< The new wrapped time.
    float start = 0, end = 0; ///< The clip's range.
    bool forward = true;      ///< The effective speed is not negative.
};

/// The walks of one update: across the clip's end when a loop wraps, and back at the turns of ping-pong.
void FireEventsOfUpdate(AnimationEventTarget& target, const EventUpdate& update);

/// Calls the event's function on every script component of the target's animated game object, enabled or not. A
/// function that takes an `AnimationEvent` is lent a copy of the event, which names the firing state. False, and
/// nothing called, when the game object is inactive or the animation gone. Main thread only.
bool FireEvent(const AnimationEvent& event, AnimationEventTarget& target);

/// A script `AnimationEvent` as its class lays it out.
struct ScriptAnimationEvent : MonoObject {
    AnimationEvent* event; ///< m_Ptr; null once a lent event's call is over.
    int32_t ownsEvent;     ///< 1 when the script made the event; 0 when a callback was lent it, which it may only read.
};

} // namespace Vorna

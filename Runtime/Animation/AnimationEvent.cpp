/*
 * Walks the events of an animation state as its time moves and calls the script functions they
 * name. `FireEventsOfUpdate` splits a time step, by wrap mode, into one or two walks; `FireEvents`
 * makes a walk from the state's cursor, and `FireEvent` calls the function on the scripts of the
 * animated object. The cursor carries the position from one update to the next. A called function
 * may change the events or destroy the state, so the cursor and the events are fetched from the
 * target again after a call.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ComponentWalk.h"
#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// Sets the cursor between two walks of one update; false once the state is gone.
bool MoveCursor(AnimationEventTarget& target, int32_t index)
{
    int32_t* cursor = target.FindEventCursor();
    if (!cursor)
        return false;
    *cursor = index;
    return true;
}

int32_t FindFirstEvent(std::span<const AnimationEvent> events, float time, bool forward)
{
    // An event exactly at `time` is included in both directions. With events at 1, 2, 2 and 3 and
    // time 2, a forward search gives index 1 and a backward search index 2, the far one of the
    // equal pair. Nothing at or beyond the time gives `kEventCursorNone`.
    if (forward) {
        const auto found = std::ranges::lower_bound(events, time, {}, &AnimationEvent::time);
        return found != events.end() ? static_cast<int32_t>(found - events.begin()) : kEventCursorNone;
    }
    const auto after = std::ranges::upper_bound(events, time, {}, &AnimationEvent::time);
    return after != events.begin() ? static_cast<int32_t>(after - events.begin()) - 1 : kEventCursorNone;
}

void FireEventsAcrossTurn(AnimationEventTarget& target, float turn, bool forwardBefore, int32_t cursorAfter, float time)
{
    FireEvents(target, turn, forwardBefore);
    if (MoveCursor(target, cursorAfter))
        FireEvents(target, time, !forwardBefore);
}

void FireEventsOfLoop(AnimationEventTarget& target, const EventUpdate& update)
{
    // A step over an end takes two walks. In a clip from 0 to 2, a step from 1.8 to 2.3 fires the
    // events up to 2, moves the cursor to the first event and fires up to the wrapped time 0.3.
    if (update.unwrappedTime >= update.end) {
        FireEvents(target, update.end, update.forward);
        if (MoveCursor(target, 0))
            FireEvents(target, update.wrappedTime, update.forward);
    } else if (update.unwrappedTime < update.start) {
        FireEvents(target, update.start, update.forward);
        if (MoveCursor(target, static_cast<int32_t>(target.GetEvents().size()) - 1))
            FireEvents(target, update.wrappedTime, update.forward);
    } else {
        FireEvents(target, update.wrappedTime, update.forward);
    }
}

void FireEventsOfPingPong(AnimationEventTarget& target, const EventUpdate& update)
{
    // A clip without length has no turns: dividing by its length would give no number.
    const double length = static_cast<double>(update.end) - update.start;
    if (!(length > 0) || !std::isfinite(length)) {
        FireEvents(target, update.wrappedTime, update.forward);
        return;
    }
    // Counts the lengths played; an odd count means the clip runs against `update.forward`. In a
    // clip from 0 to 2, a step from 1.5 to 2.5 goes from count 0 to 1, so it fires forward to 2
    // and then back from the last event to 1.5.
    const double turnsBefore = std::floor(update.previousTime / length);
    const double turnsAfter = std::floor(update.time / length);
    // Compared with 0 and not with 1, because `fmod` keeps the sign: a count of -1 gives -1.
    const bool forward = std::fmod(turnsAfter, 2) != 0 ? !update.forward : update.forward;
    if (turnsBefore == turnsAfter)
        FireEvents(target, update.wrappedTime, forward);
    else if (!forward)
        FireEventsAcrossTurn(target, update.end, true, static_cast<int32_t>(target.GetEvents().size()) - 1,
                             update.wrappedTime);
    else
        FireEventsAcrossTurn(target, update.start, false, 0, update.wrappedTime);
}

constexpr const char* kUnsupportedSignature =
    "Failed to call AnimationEvent %s of class %s. The function must have either 0 or 1 parameters and the parameter "
    "can only be: string, float, Object and AnimationEvent.\n";

/// What a call passes for the method's parameters.
struct EventArguments {
    float number = 0;
    void* argument = nullptr;
    ScriptAnimationEvent* lentEvent = nullptr;
    bool supported = true;

    // May point at `number` in this same object, so the struct is filled in place; a copy would
    // still point into the first one.
    void* values[1] = {};
};

/// Fills `arguments` for the method; unsupported when the method's parameters allow none of the event's arguments.
void PrepareArguments(MonoMethod* method, AnimationEvent& lent, EventArguments& arguments)
{
    arguments.values[0] = nullptr;
    const uint32_t count = GetParameterCount(method);
    if (count == 0)
        return;
    if (count > 1) {
        arguments.supported = false;
        return;
    }
    MonoType* parameter = GetParameterType(method, 0);
    const MonoTypeCode code = mono_type_get_type(parameter);
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // Tested first, because the type code of a by-reference parameter is that of the type it
    // refers to: a `ref float` would pass as a float.
    if (mono_type_is_byref(parameter)) {
        arguments.supported = false;
    } else if (code == MonoTypeCode::Single) {
        arguments.number = lent.floatParameter;
        // The runtime takes a value type by address, but a string or an object as the reference
        // itself.
        arguments.values[0] = &arguments.number;
    } else if (code == MonoTypeCode::String) {
        arguments.values[0] = StringToMonoString(lent.data);
    } else if (MonoClass* parameterClass = mono_class_from_mono_type(parameter);
               code == MonoTypeCode::Class && parameterClass && parameterClass == common.animationEvent) {
        auto* wrapper = static_cast<ScriptAnimationEvent*>(mono_object_new(mono_domain_get(), parameterClass));
        wrapper->event = &lent;
        // The wrapper only borrows `lent`, which lives on the stack of `FireEvent`, so it must not
        // free it.
        wrapper->ownsEvent = 0;
        arguments.lentEvent = wrapper;
        arguments.values[0] = wrapper;
    } else if (code == MonoTypeCode::Class && IsSubclassOf(parameterClass, common.object)) {
        // The runtime does not check what it passes: an object of another class would break the method's type.
        MonoObject* object = InstanceIDToScriptObjectAnyThread(lent.objectReferenceParameter.GetInstanceID());
        arguments.values[0] = object && IsInstanceOf(object, parameterClass) ? object : nullptr;
    } else {
        arguments.supported = false;
    }
}

} // namespace

void FireEvents(AnimationEventTarget& target, float time, bool forward)
{
    int32_t* cursor = target.FindEventCursor();
    if (!cursor)
        return;
    // The search starts from the time now reached, so events already passed do not fire, while one
    // exactly at that time does.
    if (*cursor == kEventCursorSearch)
        *cursor = FindFirstEvent(target.GetEvents(), time, forward);

    while (*cursor >= 0) {
        // Fetched again on each turn, as the function just called may have added events and moved
        // the list.
        const std::span<const AnimationEvent> events = target.GetEvents();
        if (std::cmp_greater_equal(*cursor, events.size()))
            return;
        const AnimationEvent& event = events[static_cast<size_t>(*cursor)];
        // The cursor stays on the first event not yet due. With events at 0.2, 0.5 and 0.9 and the
        // cursor at 0, a forward walk to 0.6 fires two and leaves it at 2 for the next update.
        if (forward ? event.time > time : event.time < time)
            return;
        FireEvent(event, target);
        // The function may have reset or stopped the state, or destroyed it.
        cursor = target.FindEventCursor();
        if (!cursor || *cursor < 0)
            return;
        *cursor += forward ? 1 : -1;
    }
}

void FireEventsOfUpdate(AnimationEventTarget& target, const EventUpdate& update)
{
    switch (static_cast<AnimationWrapMode>(update.wrapMode)) {
    case AnimationWrapMode::Default:
    case AnimationWrapMode::Once:
    case AnimationWrapMode::ClampForever: FireEvents(target, update.wrappedTime, update.forward); break;
    case AnimationWrapMode::Loop: FireEventsOfLoop(target, update); break;
    default: FireEventsOfPingPong(target, update); break;
    }
}

bool FireEvent(const AnimationEvent& event, AnimationEventTarget& target)
{
    // False means that there was no active object to call. True does not promise that a script had
    // the function.
    Component* animation = target.FindAnimation();
    GameObject* gameObject = animation ? animation->GetGameObjectPtr() : nullptr;
    if (!gameObject || !gameObject->IsActive())
        return false;

    // The function sees a copy: the clip's list moves when a function adds an event.
    AnimationEvent lent = event;
    for (ComponentWalk walk(*gameObject); walk.Advance();) {
        if (walk.GetClassID() != ClassID::MonoBehaviour)
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(walk.GetComponent());
        MonoObject* instance = behaviour ? behaviour->GetInstance() : nullptr;
        MonoMethod* method = instance ? behaviour->FindMethod(lent.functionName) : nullptr;
        if (!method)
            continue;

        AnimationState* firing = target.FindState();
        if (!firing || !target.FindAnimation())
            break;
        const AnimationState::Watch watch(*firing);
        lent.state = &watch;
        EventArguments arguments;
        PrepareArguments(method, lent, arguments);
        if (!arguments.supported) {
            LogMessage(FormatString(kUnsupportedSignature, mono_method_get_name(method),
                                    behaviour->GetScriptClassName().c_str()),
                       LogMode::Error, behaviour);
            continue;
        }

        // The function may destroy its own script, so the script is looked up again before a
        // coroutine is started on it.
        const LazyPtr<MonoBehaviour> self(behaviour);
        MonoObject* result = InvokeLogged(method, instance, arguments.values, behaviour);
        // A script may keep the wrapper after the call; the null stops it from reaching `lent`
        // once that is gone.
        if (arguments.lentEvent)
            arguments.lentEvent->event = nullptr;
        lent.state = nullptr;
        if (MonoBehaviour* alive = self.GetIfResolved(); alive && result)
            alive->TryStartCoroutine(method, result);
        if (!target.FindAnimation() || !target.FindState())
            break;
    }
    return true;
}

} // namespace Vorna

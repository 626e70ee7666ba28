/*
 * Exposes animation clips and animation events to scripts. Clip members mostly forward to the
 * engine object, while event members first go through a wrapper that holds a pointer to the record
 * and an ownership mark. ReadEvent and WriteEvent are the gates for the event properties: reading
 * needs a record, writing needs ownership as well. CreateEvent must have run on a script's own
 * event before its properties are used.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

// The new clip is reset before it is returned, so a script never sees it in its unreset state.
AnimationClip* CreateClip()
{
    AnimationClip& clip = *CreateObject<AnimationClip>();
    clip.Reset();
    return &clip;
}

// The length is the end of the range, not its extent: a range from 1 to 3 gives 3.
float GetLength(AnimationClip& self)
{
    return self.GetRange().end;
}

CurveWrapMode GetWrapMode(AnimationClip& self)
{
    return static_cast<CurveWrapMode>(self.GetWrapMode());
}

// Scripts set the clip's wrap mode without telling its states.
void SetWrapMode(AnimationClip& self, CurveWrapMode mode)
{
    self.SetWrapMode(static_cast<int32_t>(mode));
}

// A null type raises an exception, but a script class that cannot be found only logs an error and
// leaves the clip unchanged. The curve pointer is passed on as it came, null included.
void SetCurve(AnimationClip& self, std::string_view relativePath, MonoClass* type, std::string_view propertyName,
              const AnimationCurve<float>* curve)
{
    if (!type)
        RaiseNullException();
    const ClassID classID = GetClassIDOfScriptClass(type);
    int32_t scriptInstanceID = 0;
    // Script components share the one class ID MonoBehaviour, so the script's instance ID is
    // needed to tell them apart. Other types keep 0.
    if (classID == ClassID::MonoBehaviour) {
        MonoManager* manager = GetMonoManager();
        MonoScript* script = manager ? manager->FindScriptByClass(type) : nullptr;
        if (!script) {
            LogError("The script class couldn't be found");
            return;
        }
        scriptInstanceID = script->GetInstanceID();
    }
    self.SetCurve(relativePath, static_cast<int32_t>(classID), scriptInstanceID, propertyName, curve);
}

// A script event owns its record, unless an event callback was lent it: that one it may only read, and only during the
// call.

constexpr const char* kOutOfScope = "Animation Event is out of scope";

ScriptAnimationEvent& AsScriptEvent(MonoObject* self)
{
    if (!self)
        RaiseNullException();
    return *static_cast<ScriptAnimationEvent*>(self);
}

// Serves owned and lent events alike; only a wrapper without a record is refused.
const AnimationEvent& ReadEvent(MonoObject* self)
{
    const ScriptAnimationEvent& wrapper = AsScriptEvent(self);
    if (!wrapper.event)
        RaiseNullExceptionWithMessage("%s", kOutOfScope);
    return *wrapper.event;
}

AnimationEvent& WriteEvent(MonoObject* self)
{
    const ScriptAnimationEvent& wrapper = AsScriptEvent(self);
    // Ownership is tested before the pointer, so writing to a lent event gives this message even
    // once its record is gone.
    if (wrapper.ownsEvent != 1)
        RaiseMonoException(
            "AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data");
    if (!wrapper.event)
        RaiseNullExceptionWithMessage("%s", kOutOfScope);
    return *wrapper.event;
}

// Only the record is required, not ownership, so an event lent to a callback can be added to a
// clip as well.
void AddEvent(AnimationClip& self, MonoObject* event)
{
    const ScriptAnimationEvent& wrapper = AsScriptEvent(event);
    if (!wrapper.event)
        RaiseNullExceptionWithMessage("%s", kOutOfScope);
    self.AddEvent(*wrapper.event);
}

void CreateEvent(MonoObject* self)
{
    ScriptAnimationEvent& wrapper = AsScriptEvent(self);
    wrapper.event = new AnimationEvent;
    // This mark is what later lets WriteEvent change the record and DestroyEvent delete it.
    wrapper.ownsEvent = 1;
}

void DestroyEvent(MonoObject* self)
{
    ScriptAnimationEvent& wrapper = AsScriptEvent(self);
    // A lent record belongs to whoever sent the event, so its wrapper must not delete it.
    if (wrapper.ownsEvent == 1)
        DeleteHandled(wrapper.event);
}

/// The getter and setter of a field of the event.
template <auto kField> struct EventField {
    // The plain auto return type yields a copy, so a string handed out does not refer into the
    // record.
    static auto Get(MonoObject* self) { return ReadEvent(self).*kField; }
    template <class T> static void Set(MonoObject* self, T value) { WriteEvent(self).*kField = std::move(value); }
};

// The value type is spelled out by the caller because it selects the instance of the setter
// template.
template <auto kField, class T> MemberBinding EventProperty(std::string_view declaration)
{
    return Property<&EventField<kField>::Get, &EventField<kField>::template Set<T>>(declaration);
}

Object* GetObjectReferenceParameter(MonoObject* self)
{
    return ReadEvent(self).objectReferenceParameter;
}

void SetObjectReferenceParameter(MonoObject* self, Object* object)
{
    WriteEvent(self).objectReferenceParameter = object;
}

// Null when the record has no watch, as for an event not being fired, or when the watched state no
// longer exists.
MonoObject* GetAnimationState(MonoObject* self)
{
    const AnimationState::Watch* firing = ReadEvent(self).state;
    AnimationState* state = firing ? firing->Get() : nullptr;
    return state ? GetOrCreateWeakScriptObject(state, state->GetScriptHandle(),
                                               GetCommonScriptingClasses().animationState)
                 : nullptr;
}

void BindAnimationClip(ScriptApi& api)
{
    api.Class("sealed class AnimationClip : Object")
        .Members({
            Constructor<&CreateClip>(".ctor()"),
            Property<&GetLength>("length"),
            Property<&AnimationClip::GetSampleRate>("frameRate"),
            Method<&SetCurve>("SetCurve(relativePath, type, propertyName, curve)"),
            Method<&AnimationClip::EnsureQuaternionContinuity>("EnsureQuaternionContinuity()"),
            Method<&AnimationClip::ClearCurves>("ClearCurves()"),
            Property<&GetWrapMode, &SetWrapMode>("wrapMode"),
            Method<&AddEvent>("AddEvent(AnimationEvent evt)"),
        });

    // The names data and stringParameter share one field, so writing either changes both. The
    // constructor is an initializer that fills the existing wrapper, whereas the clip's
    // constructor returns a new object.
    api.Handle<AnimationEvent>("sealed class AnimationEvent")
        .Members({
            Initializer<&CreateEvent>(".ctor()"),
            Method<&DestroyEvent>("internal Destroy()"),
            EventProperty<&AnimationEvent::data, std::string>("data"),
            EventProperty<&AnimationEvent::data, std::string>("stringParameter"),
            EventProperty<&AnimationEvent::functionName, std::string>("functionName"),
            EventProperty<&AnimationEvent::time, float>("time"),
            EventProperty<&AnimationEvent::floatParameter, float>("floatParameter"),
            EventProperty<&AnimationEvent::messageOptions, int32_t>("messageOptions"),
            Property<&GetObjectReferenceParameter, &SetObjectReferenceParameter>("objectReferenceParameter"),
            Property<&GetAnimationState>("AnimationState animationState"),
        });
}

// Registers the bindings at static initialization; the unnamed namespace keeps this name from
// clashing with groups elsewhere.
const BindingGroup kGroup(BindAnimationClip);

} // namespace
} // namespace Vorna

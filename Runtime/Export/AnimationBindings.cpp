/*
 * Exposes the animation component and its states to scripts. BindAnimation lists the script
 * declarations next to the C++ functions that serve them, and the group object at the end
 * registers that list. Small adapters fill the gaps between the two sides: they turn enums into
 * the integers the engine functions take, states into script wrappers, and times into fractions of
 * a state's length.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptWrappers.h"

namespace Vorna {
namespace {

// A state is no engine object: its wrapper is held weakly, and the state clears the wrapper's pointer when it goes.
MonoObject* ToScript(AnimationState* state)
{
    // A null state becomes a null script reference, so the functions below can pass on a lookup or
    // queue result without testing it.
    return state ? GetOrCreateWeakScriptObject(state, state->GetScriptHandle(),
                                               GetCommonScriptingClasses().animationState)
                 : nullptr;
}

// Finds a state by name. Where the component returns no state, the script receives null rather
// than an exception, unlike the lookup by index.
MonoObject* GetState(Animation& self, std::string_view name)
{
    return ToScript(self.GetState(name));
}

// Valid indices run from 0 to one less than the count: with three states, both 3 and -1 raise the
// exception.
MonoObject* GetStateAtIndex(Animation& self, int32_t index)
{
    // The states are built before the count is read, so that the bounds test and the lookup see
    // the same finished list.
    self.BuildAnimationStates();
    if (index < 0 || static_cast<size_t>(index) >= self.GetStateCount())
        RaiseMonoException("Animation State out of bounds!");
    return ToScript(&self.GetStateAtIndex(static_cast<size_t>(index)));
}

// Builds the states first, as GetStateAtIndex does, so a script that loops up to this count asks
// only for indices that the lookup accepts.
int32_t GetStateCount(Animation& self)
{
    self.BuildAnimationStates();
    return static_cast<int32_t>(self.GetStateCount());
}

// The returned state is the one made for the queued playback, which lets a script adjust it
// through the wrapper.
MonoObject* CrossFadeQueued(Animation& self, std::string_view name, float fadeLength, QueueMode queue, PlayMode mode)
{
    return ToScript(self.QueueCrossFade(name, fadeLength, ToUnderlying(queue), ToUnderlying(mode)));
}

// Queued play is a queued cross-fade of length 0, so both script methods share one path in the
// component and differ only in the fade.
MonoObject* PlayQueued(Animation& self, std::string_view name, QueueMode queue, PlayMode mode)
{
    return ToScript(self.QueueCrossFade(name, 0, ToUnderlying(queue), ToUnderlying(mode)));
}

// The clip is stored as the script gave it, without loading it.
void SetClip(Animation& self, MonoObject* clip)
{
    // Only the instance ID is read from the wrapper, and the reference is built from that number.
    // A null clip becomes ID 0.
    self.SetClip(PPtr<AnimationClip>(clip ? static_cast<ObjectWrapper*>(clip)->instanceID : 0));
}

// The result is not folded into the range 0 to 1: a time of 3 in a state of length 2 reads 1.5.
// The property's setter does the reverse, so writing 0.25 to that state sets its time to 0.5.
float GetNormalizedTime(AnimationState& self)
{
    return static_cast<float>(self.GetTime()) / self.GetLength();
}

// Each declaration string gives the script side of a member, and the template arguments beside it
// give the C++ side. The two must agree in the number and order of parameters.
void BindAnimation(ScriptApi& api)
{
    // The quoted names are what scripts see. The values come from the C++ enums, so the casts
    // between the enums and integers further down carry the same numbers on both sides.
    api.Enum<PlayMode>("PlayMode").Values({{"StopSameLayer", PlayMode::StopSameLayer}, {"StopAll", PlayMode::StopAll}});
    api.Enum<QueueMode>("QueueMode")
        .Values({{"CompleteOthers", QueueMode::CompleteOthers}, {"PlayNow", QueueMode::PlayNow}});
    api.Enum<AnimationBlendMode>("AnimationBlendMode")
        .Values({{"Blend", AnimationBlendMode::Blend}, {"Additive", AnimationBlendMode::Additive}});

    // Default arguments such as fadeLength = 0.3F stand only in the declaration strings; the C++
    // functions here declare none and expect every argument. The lambdas around IsPlaying and
    // RemoveClip choose between the forms of those calls by their arguments. Members marked
    // internal are declared for the script library's own use, not for user scripts.
    api.Class("sealed class Animation : Behaviour")
        .Members({
            Property<[](Animation& self) { return self.GetClip(); }, &SetClip>("AnimationClip clip"),
            Property<&Animation::GetPlayAutomatically, &Animation::SetPlayAutomatically>("playAutomatically"),
            Property<[](Animation& self) { return static_cast<CurveWrapMode>(self.GetWrapMode()); },
                     [](Animation& self, CurveWrapMode mode) { self.SetWrapMode(ToUnderlying(mode)); }>("wrapMode"),
            Method<&Animation::StopAll>("Stop()"),
            Method<[](Animation& self, std::string_view name) { self.Stop(name); }>(
                "internal Internal_StopByName(name)"),
            Method<&Animation::RewindAll>("Rewind()"),
            Method<[](Animation& self, std::string_view name) { self.Rewind(name); }>(
                "internal Internal_RewindByName(name)"),
            Method<&Animation::Sample>("Sample()"),
            Property<[](Animation& self) { return self.IsPlaying(); }>("isPlaying"),
            Method<[](Animation& self, std::string_view name) { return self.IsPlaying(name); }>("IsPlaying(name)"),
            Method<[](Animation& self, std::string_view name, PlayMode mode) {
                // The result of Play goes back to the script, whereas CrossFade and Blend below
                // return nothing.
                return self.Play(name, ToUnderlying(mode));
            }>("Play(animation, mode = PlayMode.StopSameLayer)"),
            Method<[](Animation& self, std::string_view name, float fadeLength, PlayMode mode) {
                self.CrossFade(name, fadeLength, ToUnderlying(mode));
            }>("CrossFade(animation, fadeLength = 0.3F, mode = PlayMode.StopSameLayer)"),
            Method<[](Animation& self, std::string_view name, float targetWeight, float fadeLength) {
                // Takes a target weight where Play and CrossFade take a play mode, so the call
                // carries no instruction about stopping other animations.
                self.Blend(name, targetWeight, fadeLength);
            }>("Blend(animation, targetWeight = 1.0F, fadeLength = 0.3F)"),
            Method<&CrossFadeQueued>("AnimationState CrossFadeQueued(animation, fadeLength = 0.3F, queue = "
                                     "QueueMode.CompleteOthers, mode = PlayMode.StopSameLayer)"),
            Method<&PlayQueued>("AnimationState PlayQueued(animation, queue = QueueMode.CompleteOthers, mode = "
                                "PlayMode.StopSameLayer)"),
            Method<[](Animation& self, AnimationClip& clip, std::string_view newName, int32_t firstFrame,
                      int32_t lastFrame, bool addLoopFrame) {
                self.AddClip(clip, newName, firstFrame, lastFrame, addLoopFrame);
            }>("AddClip(clip, newName, firstFrame, lastFrame, addLoopFrame = false)"),
            Method<[](Animation& self, AnimationClip& clip) { self.RemoveClip(clip); }>("RemoveClip(clip)"),
            Method<[](Animation& self, std::string_view name) { self.RemoveClip(name); }>("RemoveClip2(clipName)"),
            Method<[](Animation& self) { return self.GetClipCount(); }>("GetClipCount()"),
            Method<[](Animation& self, PlayMode mode) { return self.PlayDefaultAnimation(ToUnderlying(mode)); }>(
                "PlayDefaultAnimation(mode)"),
            Method<[](Animation& self, int32_t layer) { self.AddSyncedLayer(layer); }>("SyncLayer(layer)"),
            Method<&GetState>("AnimationState GetState(name)"),
            Method<&GetStateAtIndex>("AnimationState GetStateAtIndex(index)"),
            Method<&GetStateCount>("GetStateCount()"),
            Property<&Animation::GetAnimatePhysics, &Animation::SetAnimatePhysics>("animatePhysics"),
            Property<&Animation::GetAnimateOnlyIfVisible, &Animation::SetAnimateOnlyIfVisible>("animateOnlyIfVisible"),
        });

    // Bound as a handle, in contrast to Animation above, because the wrapper refers to a plain C++
    // object. Normalized speed is speed divided by length: speed 1 in a state of length 2 reads
    // 0.5, and writing 0.5 gives speed 1 again. Its setter goes through SetSpeedKeepingEvents,
    // while the plain speed property uses SetSpeed, so the two are not interchangeable. Name,
    // length and clip differ in access: the name can be written, the other two only read.
    api.Handle<AnimationState>("sealed class AnimationState")
        .Members({
            Property<&AnimationState::IsEnabled, &AnimationState::SetEnabled>("enabled"),
            Property<&AnimationState::GetWeight, &AnimationState::SetWeight>("weight"),
            Property<[](AnimationState& self) { return static_cast<CurveWrapMode>(self.GetWrapMode()); },
                     [](AnimationState& self, CurveWrapMode mode) { self.SetWrapMode(ToUnderlying(mode)); }>(
                "wrapMode"),
            Property<[](AnimationState& self) { return static_cast<float>(self.GetTime()); }, &AnimationState::SetTime>(
                "time"),
            Property<&GetNormalizedTime, [](AnimationState& self,
                                            float value) { self.SetTime(value * self.GetLength()); }>("normalizedTime"),
            Property<&AnimationState::GetSpeed, &AnimationState::SetSpeed>("speed"),
            Property<[](AnimationState& self) { return self.GetSpeed() / self.GetLength(); },
                     [](AnimationState& self, float value) { self.SetSpeedKeepingEvents(value * self.GetLength()); }>(
                "normalizedSpeed"),
            Property<&AnimationState::GetLength>("length"),
            Property<&AnimationState::GetLayer, &AnimationState::SetLayer>("layer"),
            Property<[](AnimationState& self) { return ObjectToScriptObject(self.GetClip()); }>("AnimationClip clip"),
            Method<[](AnimationState& self, Transform& mix, bool recursive) {
                self.AddMixingTransform(mix, recursive);
            }>("AddMixingTransform(mix, recursive = true)"),
            Property<[](AnimationState& self) { return self.GetName(); },
                     [](AnimationState& self, std::string_view name) { self.SetName(name); }>("name"),
            Property<[](AnimationState& self) { return static_cast<AnimationBlendMode>(self.GetBlendMode()); },
                     [](AnimationState& self, AnimationBlendMode mode) { self.SetBlendMode(ToUnderlying(mode)); }>(
                "blendMode"),
        });
}

// Constructing this object during static initialization hands BindAnimation over. The function is
// local to this unnamed namespace and nothing else here refers to it, so without this line its
// members would not be bound.
const BindingGroup kGroup(BindAnimation);

} // namespace
} // namespace Vorna

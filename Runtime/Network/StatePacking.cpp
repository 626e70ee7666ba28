/*
 * Packs the state of one observed component, with the same functions for sending and receiving.
 * Each reads the component's present values into locals and passes them to the packer, which
 * writes them out or, when reading, replaces them; MayApply then decides whether they go back to
 * the component. The order of the Serialize calls is the wire format, so changing it changes both
 * directions at once. PackObservedState picks the function by component class, and scripts do
 * their own packing through a managed stream object.
 */
#include "Runtime/Network/StatePacking.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptLog.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkMessageInfo.h"

#include <vector>

namespace Vorna {
namespace {

/// Reading applies a state only when every value of it arrived.
bool MayApply(const BitStreamPacker& packer)
{
    return packer.IsReading() && packer.IsOk();
}

MonoMethod* FindSerializeMethod(const MonoBehaviour& script)
{
    const MonoScript* monoScript = script.GetScript().Get();
    // Null both for a component whose script asset is gone and for a script without the callback;
    // PackScriptState then has nothing to call.
    return monoScript ? monoScript->GetMethods()[ScriptCallback::OnSerializeNetworkView] : nullptr;
}

/// The script's BitStream, pointing at the packer until it is cleared.
class ScriptStream {
public:
    explicit ScriptStream(BitStreamPacker& packer)
        : m_Object(
              static_cast<PointerWrapper*>(mono_object_new(mono_domain_get(), GetCommonScriptingClasses().bitStream)))
    {
        // The managed object only borrows the packer, which belongs to the caller and may be gone
        // while a script still holds the stream.
        m_Object->ptr = &packer;
    }

    /// A script that kept the stream then gets the null-reference error on use.
    ~ScriptStream() { m_Object->ptr = nullptr; }

    // A copy would clear the shared managed object when it is destroyed, while the other is still
    // in use.
    ScriptStream(const ScriptStream&) = delete;
    ScriptStream& operator=(const ScriptStream&) = delete;

    MonoObject* Get() const { return m_Object; }

private:
    PointerWrapper* m_Object;
};

} // namespace

bool PackTransformState(Transform& transform, BitStreamPacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionMaxDelta);
    packer.Serialize(rotation, kRotationMaxDelta);
    packer.Serialize(scale, kPositionMaxDelta);
    // Applied in one step after all three values are read, so a short packet leaves the transform
    // as it was instead of half updated.
    if (MayApply(packer))
        transform.SetLocalTRS(position, rotation, scale);
    return packer.HasChanged();
}

bool PackRigidbodyState(Rigidbody& body, BitStreamPacker& packer)
{
    Vector3f position = body.GetPosition();
    Quaternionf rotation = body.GetRotation();
    Vector3f velocity = body.GetVelocity();
    Vector3f angularVelocity = body.GetAngularVelocity();
    packer.Serialize(position, kPositionMaxDelta);
    packer.Serialize(rotation, kRotationMaxDelta);
    packer.Serialize(velocity, kPositionMaxDelta);
    packer.Serialize(angularVelocity, kPositionMaxDelta);
    // The setters wait until all four values are in, so a new position is never paired with an old
    // velocity because the data ran out.
    if (MayApply(packer)) {
        body.SetPosition(position);
        body.SetRotation(rotation);
        body.SetVelocity(velocity);
        body.SetAngularVelocity(angularVelocity);
    }
    return packer.HasChanged();
}

bool PackAnimationState(Animation& animation, BitStreamPacker& packer)
{
    // Building the states may run scripts that destroy the component.
    const PPtr<Animation> self(&animation);
    animation.BuildAnimationStates();
    // From here on `animation` may refer to a destroyed component, so only the packer is used.
    if (!self.GetIfLoaded())
        return packer.HasChanged();

    struct Values {
        bool enabled;
        float weight;
        float time;
    };
    // Counted after the states are built. The count is not sent, so both ends must have the same
    // states in the same order for the values to line up.
    std::vector<Values> states(animation.GetStateCount());
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimationState& state = animation.GetStateAtIndex(i);
        Values& values = states[i];
        values = {state.IsEnabled(), state.GetWeight(), static_cast<float>(state.GetTime())};
        packer.Serialize(values.enabled);
        packer.Serialize(values.weight, kAnimationMaxDelta);
        packer.Serialize(values.time, kAnimationMaxDelta);
    }
    if (MayApply(packer)) {
        // A second pass, because whether the data sufficed is known only after the last state has
        // been read.
        for (size_t i = 0; i < states.size(); ++i) {
            AnimationState& state = animation.GetStateAtIndex(i);
            state.SetEnabled(states[i].enabled);
            state.SetWeight(states[i].weight);
            state.SetTime(states[i].time);
        }
    }
    return packer.HasChanged();
}

bool PackScriptState(MonoBehaviour& script, BitStreamPacker& packer, const NetworkMessageInfo& info)
{
    const GameObject* gameObject = script.GetGameObjectPtr();
    MonoObject* instance = script.GetInstance();
    MonoMethod* method = FindSerializeMethod(script);
    // With no callback to run, the packer is left untouched and its present change flag is
    // returned.
    if (!gameObject || !gameObject->IsActive() || !instance || !method)
        return packer.HasChanged();

    const ScriptStream stream(packer);
    // The invocation takes non-const pointers, so the script is given a local copy and the
    // caller's info stays as it is.
    NetworkMessageInfo argument = info;
    void* arguments[] = {stream.Get(), &argument};
    const ScriptCallContext context(&script);
    MonoObject* exception = nullptr;
    MonoRuntimeInvokeProfiled(method, instance, arguments, &exception);
    // An exception is logged but does not undo the call: whatever the script serialized before it
    // stays in the packer and counts in the result.
    if (exception)
        LogMonoException(exception, context.Find());
    return packer.HasChanged();
}

ObservedKind GetObservedKind(const Component& observed)
{
    if (observed.IsDerivedFrom(Rigidbody::kClassID))
        return ObservedKind::Rigidbody;
    if (observed.IsDerivedFrom(Transform::kClassID))
        return ObservedKind::Transform;
    if (observed.IsDerivedFrom(Animation::kClassID))
        return ObservedKind::Animation;
    if (observed.IsDerivedFrom(MonoBehaviour::kClassID))
        return ObservedKind::Script;
    return ObservedKind::Unsupported;
}

bool PackObservedState(Component& observed, BitStreamPacker& packer, const NetworkMessageInfo& info)
{
    switch (GetObservedKind(observed)) {
    case ObservedKind::Rigidbody: return PackRigidbodyState(static_cast<Rigidbody&>(observed), packer);
    case ObservedKind::Transform: return PackTransformState(static_cast<Transform&>(observed), packer);
    case ObservedKind::Animation: return PackAnimationState(static_cast<Animation&>(observed), packer);
    case ObservedKind::Script: return PackScriptState(static_cast<MonoBehaviour&>(observed), packer, info);
    // Gives the same answer as a component without changes; nothing is written or logged here.
    case ObservedKind::Unsupported: return false;
    }
    return false;
}

} // namespace Vorna

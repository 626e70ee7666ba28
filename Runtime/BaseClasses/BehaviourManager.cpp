#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(BaseBehaviourManager);
VORNA_REGISTER_CLASS(BehaviourManager);
VORNA_REGISTER_CLASS(FixedBehaviourManager);
VORNA_REGISTER_CLASS(LateBehaviourManager);
VORNA_REGISTER_CLASS(UpdateManager);

namespace {

// A script's first read of itself, the engine object's address in its script object, would wait for memory: the script
// object lies apart from the behaviour. Fetched as the call begins, it arrives while the runtime enters the script.
void PrefetchScriptObject(const Behaviour& behaviour)
{
    constexpr size_t kScriptObjectBytes = 32;
    if (const auto* scriptObject = reinterpret_cast<const char*>(behaviour.GetScriptObject())) {
        __builtin_prefetch(scriptObject);
        __builtin_prefetch(scriptObject + kScriptObjectBytes - 1);
    }
}

} // namespace

void BaseBehaviourManager::CallBehaviours(void (Behaviour::*method)())
{
    m_Behaviours.ApplyDelayedChanges();
    for (const int32_t instanceID : m_Behaviours.GetElements()) {
        Behaviour* behaviour = dynamic_instanceID_cast<Behaviour*>(instanceID);
        if (behaviour && behaviour->IsAddedToManager()) {
            PrefetchScriptObject(*behaviour);
            (behaviour->*method)();
        }
    }
}

} // namespace Vorna

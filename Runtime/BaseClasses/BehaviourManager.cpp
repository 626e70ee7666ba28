#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(BaseBehaviourManager);
VORNA_REGISTER_CLASS(BehaviourManager);
VORNA_REGISTER_CLASS(FixedBehaviourManager);
VORNA_REGISTER_CLASS(LateBehaviourManager);
VORNA_REGISTER_CLASS(UpdateManager);

void BaseBehaviourManager::CallBehaviours(void (Behaviour::*method)())
{
    m_Behaviours.ApplyDelayedChanges();
    for (const int32_t instanceID : m_Behaviours.GetElements()) {
        Behaviour* behaviour = dynamic_instanceID_cast<Behaviour*>(instanceID);
        if (behaviour && behaviour->IsAddedToManager())
            (behaviour->*method)();
    }
}

} // namespace Vorna

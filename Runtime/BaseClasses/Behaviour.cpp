/*
 * Keeps a behaviour's place in its update list in step with its enabled flag and its game object's
 * active state. Loading, activation, deactivation and switching each work out the wanted state and
 * hand it to `SetAddedToManager`, which calls the virtual join or leave only on a change.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

template <class Visitor> void Behaviour::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", MetaFlags::Hidden);
    transfer.Align();
}

VORNA_REGISTER_CLASS(Behaviour);

void Behaviour::OnAfterLoad(LoadMode)
{
    SetAddedToManager(IsActive() && m_Enabled);
}

void Behaviour::ActivateComponent(ActivationMode)
{
    SetAddedToManager(m_Enabled);
}

void Behaviour::DeactivateComponent(ActivationMode)
{
    SetAddedToManager(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    SetDirty();
    SetAddedToManager(IsActive() && m_Enabled);
}

// Always a caller's last step, because joining or leaving may run a script that destroys the behaviour.
void Behaviour::SetAddedToManager(bool added)
{
    // The new value is stored before the hook runs, so a nested call from a script compares
    // against the current state and does not join or leave twice.
    if (std::exchange(m_IsAddedToManager, added) == added)
        return;
    if (added)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::AddToManager()
{
    JoinBehaviourManager<BehaviourManager>(*this);
}

void Behaviour::RemoveFromManager()
{
    LeaveBehaviourManager<BehaviourManager>(*this);
}

} // namespace Vorna

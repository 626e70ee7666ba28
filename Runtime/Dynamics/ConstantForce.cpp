/*
 * Pushes the `Rigidbody` on the same game object through the fixed-step manager: `AddToManager`
 * enters the component there, and each `FixedUpdate` hands over all four vectors again, which is
 * what makes the push constant.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Dynamics/Rigidbody.h"

namespace Vorna {

template <class Visitor> void ConstantForce::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}

VORNA_REGISTER_CLASS(ConstantForce);

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f::kZero;
}

void ConstantForce::FixedUpdate()
{
    // Looked up in every step rather than kept, so no pointer can outlive a removed body; without
    // a body the step does nothing.
    Rigidbody* body = QueryComponent<Rigidbody>();
    if (!body)
        return;
    body->AddForce(m_Force);
    body->AddRelativeForce(m_RelativeForce);
    body->AddTorque(m_Torque);
    body->AddRelativeTorque(m_RelativeTorque);
}

void ConstantForce::AddToManager()
{
    JoinBehaviourManager<FixedBehaviourManager>(*this);
}

void ConstantForce::RemoveFromManager()
{
    LeaveBehaviourManager<FixedBehaviourManager>(*this);
}

} // namespace Vorna

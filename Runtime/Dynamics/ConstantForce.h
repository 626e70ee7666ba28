#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

namespace Vorna {

/// Pushes the body of its game object in every fixed step, with a force and a torque in world space and a force and a
/// torque in the body's own space.
class ConstantForce final : public Behaviour {
    VORNA_CLASS(ConstantForce, Behaviour)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void FixedUpdate() override;

    Vector3f m_Force = Vector3f::kZero;
    Vector3f m_RelativeForce = Vector3f::kZero;
    Vector3f m_Torque = Vector3f::kZero;
    Vector3f m_RelativeTorque = Vector3f::kZero;

private:
    void AddToManager() override;
    void RemoveFromManager() override;
};

} // namespace Vorna

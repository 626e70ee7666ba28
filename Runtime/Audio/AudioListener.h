#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/List.h"

namespace Vorna {

/// Where sounds are heard from: tells the sound kit its GameObject's position, velocity and orientation. The audio
/// manager, not the behaviour managers, calls its updates: in the fixed step when a `Rigidbody` moves it, else once a
/// frame. Main thread only.
class AudioListener final : public Behaviour {
    VORNA_CLASS(AudioListener, Behaviour)

public:
    /// When the position and velocity are applied.
    enum class VelocityUpdateMode : int32_t { Undecided = 0, Fixed = 1, Dynamic = 2 };

    ~AudioListener() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void Update() override;
    void FixedUpdate() override;

    VelocityUpdateMode GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    /// `Undecided` makes the next update decide again.
    void SetVelocityUpdateMode(VelocityUpdateMode mode) { m_VelocityUpdateMode = mode; }

private:
    friend class AudioManager;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ApplyAttributes();

    Vector3f m_LastPosition = Vector3f::kZero;
    VelocityUpdateMode m_VelocityUpdateMode = VelocityUpdateMode::Undecided;
    ListNode<AudioListener> m_Node{this};
};

/// Fixed when a `Rigidbody` sits on the component's GameObject or on one of its Transform ancestors', else dynamic.
AudioListener::VelocityUpdateMode DecideVelocityUpdateMode(const Component& component);

} // namespace Vorna

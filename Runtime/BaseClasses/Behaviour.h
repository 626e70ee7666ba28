#pragma once

#include "Runtime/BaseClasses/GameObject.h"

namespace Vorna {

/// A component that can be switched on and off. It is added to its manager exactly while it is enabled on an active
/// game object. A class that overrides the after-load or activation calls passes them on.
class Behaviour : public Component {
    VORNA_ABSTRACT_CLASS(Behaviour, Component)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    bool IsAddedToManager() const { return m_IsAddedToManager; }

    // Each is called by the behaviour manager of its name, if the behaviour has joined that one.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

protected:
    /// Joins whatever lists are to call this behaviour: by default, the `BehaviourManager`. Alternates strictly with
    /// `RemoveFromManager`, and `IsAddedToManager` has its new value by the time either is called.
    virtual void AddToManager();
    virtual void RemoveFromManager();

private:
    void SetAddedToManager(bool added);

    bool m_Enabled = true;
    bool m_IsAddedToManager = false;
};

} // namespace Vorna

#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedSet.h"
#include "Runtime/BaseClasses/ManagerContext.h"

namespace Vorna {

/// The behaviours that take part in one kind of update. They are called in order of instance id: those made at run time
/// first, from the newest on. One that joins during a pass waits for the next; one that is disabled or destroyed during
/// a pass is not called again.
class BaseBehaviourManager : public LevelGameManager {
    VORNA_ABSTRACT_CLASS(BaseBehaviourManager, LevelGameManager)

public:
    void AddBehaviour(int32_t instanceID) { m_Behaviours.Add(instanceID); }
    void RemoveBehaviour(int32_t instanceID) { m_Behaviours.Remove(instanceID); }

    /// One pass.
    virtual void Update() = 0;

protected:
    void CallBehaviours(void (Behaviour::*method)());

private:
    DelayedSet m_Behaviours;
};

class BehaviourManager final : public BaseBehaviourManager {
    VORNA_CLASS(BehaviourManager, BaseBehaviourManager)

public:
    void Update() override { CallBehaviours(&Behaviour::Update); }
};

class FixedBehaviourManager final : public BaseBehaviourManager {
    VORNA_CLASS(FixedBehaviourManager, BaseBehaviourManager)

public:
    void Update() override { CallBehaviours(&Behaviour::FixedUpdate); }
};

class LateBehaviourManager final : public BaseBehaviourManager {
    VORNA_CLASS(LateBehaviourManager, BaseBehaviourManager)

public:
    void Update() override { CallBehaviours(&Behaviour::LateUpdate); }
};

/// Calls `Update` at the very end of the frame's updates, after skinning.
class UpdateManager final : public BaseBehaviourManager {
    VORNA_CLASS(UpdateManager, BaseBehaviourManager)

public:
    void Update() override { CallBehaviours(&Behaviour::Update); }
};

// These two do nothing between scenes, while there is no manager.
template <class Manager> void JoinBehaviourManager(const Behaviour& behaviour)
{
    if (Manager* manager = FindManager<Manager>())
        manager->AddBehaviour(behaviour.GetInstanceID());
}

template <class Manager> void LeaveBehaviourManager(const Behaviour& behaviour)
{
    if (Manager* manager = FindManager<Manager>())
        manager->RemoveBehaviour(behaviour.GetInstanceID());
}

inline BehaviourManager& GetBehaviourManager()
{
    return GetManager<BehaviourManager>();
}

inline FixedBehaviourManager& GetFixedBehaviourManager()
{
    return GetManager<FixedBehaviourManager>();
}

inline LateBehaviourManager& GetLateBehaviourManager()
{
    return GetManager<LateBehaviourManager>();
}

inline UpdateManager& GetUpdateManager()
{
    return GetManager<UpdateManager>();
}

} // namespace Vorna

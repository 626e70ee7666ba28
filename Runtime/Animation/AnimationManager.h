#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/List.h"

namespace Vorna {

class Animation;

/// Advances the playing animations: those that animate physics once per fixed step, the others once per frame. An
/// animation is in at most one of its two lists, and only while it is enabled, seen (or not culled), active and has
/// states. Main thread only.
class AnimationManager final : public GlobalGameManager {
    VORNA_CLASS(AnimationManager, GlobalGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);

    /// The physics list inside a fixed step, else the frame list, at the time's current value.
    void Update();

    List<Animation>& GetFrameList() { return m_FrameList; }
    List<Animation>& GetPhysicsList() { return m_PhysicsList; }
    size_t GetAnimationCount() const { return m_FrameList.size_slow() + m_PhysicsList.size_slow(); }

private:
    List<Animation> m_FrameList;
    List<Animation> m_PhysicsList;
};

inline AnimationManager& GetAnimationManager()
{
    return GetManager<AnimationManager>();
}

} // namespace Vorna

#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {

template <class Visitor> void AnimationManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
}

VORNA_REGISTER_CLASS(AnimationManager);

void AnimationManager::Update()
{
    VORNA_PROFILE("Animation", Animation);
    TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    List<Animation>& list = time.IsInsideFixedStep() ? m_PhysicsList : m_FrameList;

    // Scripts that run during an update may take any animation out of the list, or put one in at the front: a marker
    // after the current member keeps the place, and markers of other walks have no owner.
    ListNode<Animation> marker;
    for (auto it = list.begin(); it != list.end();) {
        Animation* animation = it.node().data();
        if (!animation) {
            ++it;
            continue;
        }
        list.insert(std::next(it), marker);
        animation->UpdateAnimation(now);
        it = std::next(List<Animation>::iterator(&marker));
        marker.remove_from_list();
    }
    SetDirty();
}

} // namespace Vorna

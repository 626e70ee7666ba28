#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/PPtrWalker.h"

#include <vector>

namespace Vorna {

class GameObject;

inline bool HasMark(const Object& object, ReachabilityMarks mark)
{
    return HasAny(object.GetReachabilityMarks(), mark);
}

inline void AddMarks(Object& object, ReachabilityMarks marks)
{
    object.SetReachabilityMarks(object.GetReachabilityMarks() | marks);
}

/// Gives `ReachabilityMarks::Walked` to all that can be reached from some objects, visiting each once. It holds only
/// instance ids, because loading an object may run a script that destroys any other.
class UsedObjectMarker final : private PPtrFunctor {
public:
    /// With `loadMissing`, references to objects that are not in memory load them.
    explicit UsedObjectMarker(bool loadMissing) : m_LoadMissing(loadMissing) {}

    /// Marks the roots, and follows the references of all that is marked so far.
    void MarkRoots(std::span<const int32_t> roots);
    /// Its references wait for the next `MarkRoots`.
    void Mark(Object& object);

private:
    int32_t operator()(int32_t instanceID, MetaFlags) override;
    void MarkSceneGameObject(GameObject& gameObject);
    void WalkPendingObjects();

    const bool m_LoadMissing;
    std::vector<int32_t> m_Pending;
    std::vector<int32_t> m_References; ///< Of the object that is being walked.
};

} // namespace Vorna

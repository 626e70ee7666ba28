/*
 * Walks the object graph with a stack of instance ids instead of recursion, so long chains of
 * references cost no call depth. A queued object is `Reached`, and becomes `Walked` once its
 * references are read. The walker calls back into `operator()`, which fills `m_References`, and
 * `Mark` then queues the targets.
 */
#include "Runtime/Persistence/UsedObjectMarker.h"

#include "Runtime/BaseClasses/GameObject.h"

namespace Vorna {
namespace {

constexpr ReachabilityMarks kFinished = ReachabilityMarks::Reached | ReachabilityMarks::Walked;

} // namespace

void UsedObjectMarker::MarkRoots(std::span<const int32_t> roots)
{
    for (const int32_t instanceID : roots) {
        Object* root = FindObject(instanceID);
        if (auto* gameObject = dynamic_pptr_cast<GameObject*>(root); gameObject && !gameObject->IsPersistent())
            MarkSceneGameObject(*gameObject);
        else if (root)
            Mark(*root);
    }
    WalkPendingObjects();
}

void UsedObjectMarker::Mark(Object& object)
{
    if (HasMark(object, ReachabilityMarks::Reached))
        return;
    if (object.IgnoreReferencesWhenMarking()) {
        AddMarks(object, kFinished);
        return;
    }
    // Set before the object is walked, so that cycles end: if A and B refer to each other, B finds
    // A already reached.
    AddMarks(object, ReachabilityMarks::Reached);
    m_Pending.push_back(object.GetInstanceID());
}

void UsedObjectMarker::MarkSceneGameObject(GameObject& gameObject)
{
    AddMarks(gameObject, kFinished);
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        // A transform leads only to other game objects of the scene, and they are all roots.
        if (component && component->GetClassID() == ClassID::Transform)
            AddMarks(*component, kFinished);
        else if (component)
            Mark(*component);
    }
}

void UsedObjectMarker::WalkPendingObjects()
{
    PPtrWalker walker(*this, PPtrWalker::Mode::Observe, TransferOptions::ComparisonTree);
    while (!m_Pending.empty()) {
        Object* object = FindObject(m_Pending.back());
        m_Pending.pop_back();
        if (!object)
            continue;

        m_References.clear();
        object->RemapReferences(walker);
        // Must come before the loop, since loading a target may run a script that destroys this
        // very object.
        AddMarks(*object, kFinished);
        for (const int32_t instanceID : m_References) {
            if (Object* target = m_LoadMissing ? InstanceIDToObject(instanceID) : FindObject(instanceID))
                Mark(*target);
        }
    }
}

int32_t UsedObjectMarker::operator()(int32_t instanceID, MetaFlags)
{
    if (instanceID != 0)
        m_References.push_back(instanceID);
    // Handing back the same id leaves the reference as it was.
    return instanceID;
}

} // namespace Vorna

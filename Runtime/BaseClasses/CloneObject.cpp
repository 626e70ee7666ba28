/*
 * Copies an object, or the whole hierarchy when it belongs to a game object, in fixed stages:
 * create blank clones, copy state as bytes, redirect references, then wake. The stages share a
 * list of source and clone ids. It holds ids because scripts that run during waking may destroy
 * clones, so objects are looked up anew. After `InstantiateObjectNoAwake`, the clones still need
 * `AwakeClonedObjects` with the same list.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <algorithm>

namespace Vorna {
namespace {

/// The object itself or its owner; null for an asset or a detached component.
GameObject* GetGameObjectOf(Object* object)
{
    if (const auto* component = dynamic_pptr_cast<Component*>(object))
        return component->GetGameObjectPtr();
    return dynamic_pptr_cast<GameObject*>(object);
}

std::vector<int32_t> CollectObjectsToClone(Object& source)
{
    const GameObject* gameObject = GetGameObjectOf(&source);
    // A component leads to its owner, so cloning one component clones its game object's hierarchy;
    // an asset yields just its own id.
    return gameObject ? CollectHierarchyObjects(*gameObject) : std::vector{source.GetInstanceID()};
}

RemapList CollectAndProduceClones(Object& source)
{
    const std::vector<int32_t> sourceIDs = CollectObjectsToClone(source);
    RemapList clones;
    clones.reserve(sourceIDs.size());
    // All clones exist before any state is copied, so references between them can be redirected
    // whichever way they point. A source that is gone gets no pair.
    for (const int32_t sourceID : sourceIDs) {
        if (const Object* original = FindObject(sourceID))
            clones.emplace_back(sourceID, CreateObjectFromClassID(original->GetClassID())->GetInstanceID());
    }
    // `CloneObjects` finds the root's clone by binary search, which needs this order.
    std::ranges::sort(clones);
    return clones;
}

void CopyStates(const RemapList& clones)
{
    std::vector<uint8_t> bytes;
    for (const auto& [sourceID, cloneID] : clones) {
        Object* original = FindObject(sourceID);
        Object* clone = FindObject(cloneID);
        if (original && clone) {
            // The bytes carry the source's references, so the clones point at the originals until
            // the remap step.
            WriteObjectToBytes(*original, bytes, TransferOptions::MemoryCopy);
            ReadObjectFromBytes(*clone, bytes, TransferOptions::MemoryCopy);
        }
    }
}

/// Skips the clones that scripts destroy on the way.
template <class T, class Function> void ForEachClone(const RemapList& clones, Function function)
{
    for (const auto& [sourceID, cloneID] : clones) {
        // The type also filters: with `GameObject`, components in the list are passed over.
        if (T* clone = dynamic_pptr_cast<T*>(FindObject(cloneID)))
            function(*clone);
    }
}

Object* CloneAndRename(RemapList& clones, Object& source)
{
    Object* clone = CloneObjects(clones, source);
    // The suffix adds up: a clone of "Box(Clone)" becomes "Box(Clone)(Clone)".
    if (clone)
        clone->SetName(clone->GetName() + "(Clone)");
    return clone;
}

Object* Awake(const RemapList& clones, Object* result)
{
    // The raw pointer could dangle after the scripts have run, so the result is asked for again
    // afterwards and is null if the clone is gone.
    const LazyPtr<Object> survivor(result);
    AwakeClonedObjects(clones);
    return survivor.GetIfResolved();
}

} // namespace

Object* CloneObjects(RemapList& clones, Object& source)
{
    const int32_t sourceID = source.GetInstanceID();
    clones = CollectAndProduceClones(source);
    CopyStates(clones);
    ForEachClone<Object>(
        clones, [&](Object& clone) { RemapObjectReferences(clone, clones, RemapOptions::ClearMarkedReferences); });
    ForEachClone<GameObject>(clones, [](GameObject& clone) {
        // The copied state may say active, but the clones must not count as active until
        // `AwakeClonedObjects` activates them.
        clone.ClearActiveFlag();
        clone.UpdateCallbackMask(); // Or the components would miss a move that a script makes as it wakes.
    });

    // The search gives the first id not below the source's: looking for 9 among 7 and 12 stops at
    // 12, hence the equality check.
    const auto found = std::ranges::lower_bound(clones, sourceID, {}, &RemapList::value_type::first);
    return found != clones.end() && found->first == sourceID ? FindObject(found->second) : nullptr;
}

void AwakeClonedObjects(const RemapList& clones)
{
    // Game objects come first because `Behaviour::OnAfterLoad` asks whether its object is active;
    // in the other order it would not join its manager.
    ForEachClone<GameObject>(clones, [](GameObject& clone) { clone.Activate(ActivationMode::Internal); });
    ForEachClone<Object>(clones, [](Object& clone) {
        clone.SetHideFlags(HideFlags::None);
        clone.SetDirty();
        // Last, since it may run a script that destroys the clone.
        clone.OnAfterLoad(LoadMode::Copied);
    });
}

Object* CloneObject(Object& source)
{
    VORNA_PROFILE("Instantiate", Other);
    RemapList clones;
    // `Awake` takes the list by reference, so it sees the filled list whichever argument is
    // evaluated first.
    return Awake(clones, CloneAndRename(clones, source));
}

Object* InstantiateObjectNoAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                 RemapList& clones)
{
    Object* clone = CloneAndRename(clones, source);
    const GameObject* gameObject = GetGameObjectOf(clone);
    // Placed before waking, so scripts find the clone where it belongs. Without a transform the
    // position and rotation are ignored.
    if (Transform* transform = gameObject ? gameObject->QueryComponent<Transform>() : nullptr) {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    VORNA_PROFILE("Instantiate", Other);
    RemapList clones;
    return Awake(clones, InstantiateObjectNoAwake(source, position, rotation, clones));
}

} // namespace Vorna

/*
 * Keeps the component list, the active flag and the callback mask of a game object in step while
 * scripts may change them in mid-call. Calls and messages to the components go through a
 * ComponentWalk, whose position EraseEntry corrects when entries go during the walk. Activate,
 * AddComponentInternal and RemoveComponent, among others, ask a walk or a LazyPtr whether the
 * object still exists before they go on. Setting the tag or the active flag leads to
 * UpdateActiveList, and adding or removing a component to UpdateCallbackMask.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ComponentWalk.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {

VORNA_REGISTER_CLASS(GameObject);

GameObjectLists& GetGameObjectLists()
{
    // Built on first use, so the lists exist before the first game object links itself into one.
    static GameObjectLists lists;
    return lists;
}

GameObject::GameObject(ObjectCreation creation) : Super(creation), m_IsActive(creation.IsRegistered())
{
    UpdateActiveList();
}

GameObject::~GameObject()
{
    // Unlinked first, so that scripts run by the components' destruction cannot find this object
    // by its tag.
    m_ActiveNode.remove_from_list();
    if (!IsPersistent())
        DestroyComponents();
}

void GameObject::DestroyComponents()
{
    // The flag drops before the loop, so components see an inactive object while they are being
    // deactivated.
    const bool wasActive = std::exchange(m_IsActive, false);
    // Takes the last entry and reads the size anew on each turn, because deactivating a component
    // may run a script that changes the list.
    while (!m_Component.empty()) {
        const LazyPtr<Component> last = GetComponentAtIndex(m_Component.size() - 1);
        if (!last || last->IsBeingDestroyed()) {
            EraseEntry(m_Component.size() - 1);
            continue;
        }
        if (wasActive)
            last->DeactivateComponent(ActivationMode::Default);
        // Resolved again, since the deactivation may have destroyed the component. Its entry is
        // then still there, and a later turn deals with it.
        if (Component* component = last.GetIfResolved()) {
            component->SetGameObjectInternal(nullptr);
            ForgetComponent(*component);
            DestroyObject(component);
        }
    }
}

template <class Visitor> void GameObject::ComponentEntry::Transfer(Visitor& transfer)
{
    // The entry is stored as a pair, so these two names and their order belong to the file format.
    transfer.Transfer(AsSInt32(classID), "first");
    transfer.Transfer(component, "second");
}

template <class Visitor> void GameObject::Transfer(Visitor& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Component, "m_Component", kOwnershipLink);
    transfer.Transfer(AsUInt32(m_Layer), "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive", MetaFlags::Hidden);
    // A stored layer of 35 becomes 3. GetLayerMask shifts by this value, which must stay below 32.
    if constexpr (Visitor::kIsReading)
        m_Layer %= kLayerCount;
}

template <class Function> bool GameObject::ForEachComponent(Function function)
{
    ComponentWalk walk(*this);
    while (walk.Advance()) {
        // Getting the component may load it and run a script, so the game object is checked after
        // that and before the function is called.
        if (Component* component = walk.GetComponent(); component && walk.IsGameObjectAlive())
            function(*component);
    }
    return walk.IsGameObjectAlive();
}

void GameObject::OnAfterLoad(LoadMode)
{
    // Reading wrote the flag and the tag straight into the members, so the object is not yet in
    // the list that they call for.
    UpdateActiveList();
    UpdateCallbackMask();
}

void GameObject::CheckConsistency()
{
    // Comes first, so that the walk below does not try to load components that are known to be
    // missing.
    DropUnavailableComponents(IsInstanceIDAvailable);
    if (ForEachComponent([](Component&) {})) { // Loads them, which may run scripts.
        DropForeignComponents();
        UpdateCallbackMask();
    }
}

void GameObject::DropUnavailableComponents(bool (*isAvailable)(int32_t))
{
    // The index moves on only when an entry stays, because erasing one brings the next entry to
    // the same index.
    for (size_t i = 0; i < m_Component.size();) {
        if (isAvailable(GetComponentInstanceIDAtIndex(i))) {
            ++i;
            continue;
        }
        LogError(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                              ClassIDToName(m_Component[i].classID).c_str()),
                 this);
        EraseEntry(i);
    }
}

void GameObject::DropForeignComponents()
{
    for (size_t i = 0; i < m_Component.size();) {
        Component* component = GetComponentAtIndex(i);
        if (component && component->GetGameObjectPtr() == this) {
            ++i;
            continue;
        }
        // Without a usable component only the class id stored in the entry is left to name it in
        // the log.
        const ClassID classID = component ? component->GetClassID() : m_Component[i].classID;
        LogError("Failed to load component (" + ClassIDToName(classID) + ")! Removing it!", this);
        if (component)
            component->SetHideFlags(HideFlags::HideAndDontSave);
        EraseEntry(i);
    }
}

void GameObject::Reset()
{
    m_Layer = kDefaultLayer;
    m_Tag = kUntagged;
    UpdateActiveList();
}

void GameObject::ClearReferences()
{
    Super::ClearReferences();
    m_Component.clear();
}

void GameObject::SetHideFlags(HideFlags flags)
{
    Super::SetHideFlags(flags);
    ForEachComponent([flags](Component& component) { component.SetHideFlags(flags); });
}

void GameObject::SetName(std::string_view name)
{
    m_Name = name;
    SetDirty();
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= kLayerCount) {
        LogError("A game object can only be in one layer. The layer needs to be in the range [0...32]", this);
        return;
    }
    m_Layer = layer;
    SetDirty();
    // Comes last because a receiver may destroy this object, and no member is touched afterwards.
    SendMessageAny(MessageID::OnLayersChanged);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // Moves the object between the tagged and untagged lists before the message goes out, so a
    // receiver that searches by tag already finds it under the new one.
    UpdateActiveList();
    SetDirty();
    SendMessageAny(MessageID::OnLayersChanged);
}

void GameObject::UpdateActiveList()
{
    // Unlinking comes first in each case: an inactive object ends up in neither list, and an
    // active one moves to the front of the list that its tag selects.
    m_ActiveNode.remove_from_list();
    if (m_IsActive)
        (m_Tag != kUntagged ? GetGameObjectLists().tagged : GetGameObjectLists().untagged).push_front(m_ActiveNode);
}

void GameObject::Activate(ActivationMode mode)
{
    if (m_IsActive || IsBeingDestroyed())
        return;
    // Set before the walk, so a nested Activate returns at once, while a nested Deactivate clears
    // the flag and the test in the loop passes over the remaining components.
    m_IsActive = true;
    const bool survived = ForEachComponent([this, mode](Component& component) {
        component.SetGameObjectInternal(this);
        if (m_IsActive)
            component.ActivateComponent(mode);
    });
    if (!survived)
        return;

    // Goes by the flag as the scripts left it, which need not be the value that this call set.
    UpdateActiveList();
    SetDirty();
    // Components that were loaded or added while the object was inactive have not been asked yet.
    if (m_CallbackMask == CallbackMask::Invalid)
        UpdateCallbackMask();
}

void GameObject::Deactivate(ActivationMode mode)
{
    if (!m_IsActive)
        return;
    m_IsActive = false;
    const bool survived = ForEachComponent([this, mode](Component& component) {
        component.SetGameObjectInternal(this);
        // If a script has activated the object again, the components still to come are not
        // deactivated.
        if (!m_IsActive)
            component.DeactivateComponent(mode);
    });
    if (!survived)
        return;

    UpdateActiveList();
    SetDirty();
}

void GameObject::ClearActiveFlag()
{
    m_IsActive = false;
    UpdateActiveList();
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; component && i < m_Component.size(); ++i) {
        // The ids are compared first, so entries of other components are not loaded. The second
        // test turns down an entry whose stored class does not fit the component.
        if (GetComponentInstanceIDAtIndex(i) == component->GetInstanceID() && GetComponentAtIndex(i) == component)
            return static_cast<int>(i);
    }
    return -1;
}

int GameObject::CountDerivedComponents(ClassID classID) const
{
    // Looks at the stored class ids alone, so nothing is loaded, and an entry whose component
    // cannot be loaded counts too.
    return static_cast<int>(std::ranges::count_if(
        m_Component, [classID](const ComponentEntry& entry) { return IsDerivedFromClassID(entry.classID, classID); }));
}

void GameObject::AddComponentInternal(Component& component)
{
    // Activation and messages may destroy either object. These pointers are resolved again
    // afterwards, where the plain references could dangle.
    const LazyPtr<GameObject> self(this);
    const LazyPtr<Component> added(&component);
    // The entry and the back link are in place before activation, so the component can already
    // reach its game object and the other components.
    m_Component.push_back({component.GetClassID(), added});
    component.SetHideFlags(GetHideFlags());
    component.SetGameObjectInternal(this);
    component.SetDirty();
    SetDirty();

    if (m_IsActive)
        component.ActivateComponent(ActivationMode::Default);
    else
        component.OnAfterLoad(LoadMode::Default);

    if (self.GetIfResolved() && added.GetIfResolved())
        SendMessageAny(MessageID::OnDidAddComponent, &component);
    // Asked once more, because the message just sent may have destroyed this object.
    if (self.GetIfResolved())
        UpdateCallbackMask();
}

void GameObject::RemoveComponent(Component& component)
{
    const LazyPtr<GameObject> self(this);
    const LazyPtr<Component> removed(&component);
    // Sent while the component is still attached, so receivers can look it up on this object.
    SendMessageAny(MessageID::OnDidRemoveComponent, &component);
    if (!self.GetIfResolved())
        return;
    // The index is worked out only now, since receivers may have reordered the list. A component
    // destroyed meanwhile resolves to null and gives -1.
    if (const int index = GetComponentIndex(removed.GetIfResolved()); index >= 0)
        RemoveComponentAtIndex(index);
}

void GameObject::RemoveComponentAtIndex(size_t index)
{
    const LazyPtr<GameObject> self(this);
    const LazyPtr<Component> removed = GetComponentAtIndex(index);
    // An entry without a usable component has nothing to deactivate, so just the entry goes.
    if (!removed)
        EraseEntry(index);
    else if (m_IsActive)
        removed->DeactivateComponent(ActivationMode::Default);
    if (!self.GetIfResolved())
        return;

    // The index may be stale after a script has run.
    if (Component* component = removed.GetIfResolved()) {
        ForgetComponent(*component);
        component->SetGameObjectInternal(nullptr);
        component->SetDirty();
    }
    SetDirty();
    UpdateCallbackMask();
}

void GameObject::EraseEntry(size_t index)
{
    m_Component.erase(m_Component.begin() + index);
    // A walk whose m_Next is 3 goes down to 2 when entry 1 is erased, and so still visits the
    // entry that was at 3. Erasing entry 3 itself needs no correction, as its successor takes its
    // place.
    for (ComponentWalk& walk : m_Walks) {
        if (index < walk.m_Next)
            --walk.m_Next;
    }
}

void GameObject::ForgetComponent(const Component& component)
{
    // Runs backwards, so erasing does not shift the indices still to be looked at. Duplicate
    // entries of the component go as well.
    for (size_t i = m_Component.size(); i-- > 0;) {
        if (GetComponentInstanceIDAtIndex(i) == component.GetInstanceID())
            EraseEntry(i);
    }
}

CallbackMask GameObject::CalculateCallbackMask()
{
    CallbackMask mask = CallbackMask::None;
    // The mask is gathered in a local and stored only if the object outlived the walk.
    if (ForEachComponent([&mask](Component& component) { mask |= component.GetCallbackMask(); }))
        m_CallbackMask = mask;
    return mask;
}

void GameObject::UpdateCallbackMask()
{
    // The mask is invalid from here until it is worked out again, and an inactive object leaves
    // with it invalid. The old value is kept to tell whether the components need to hear of a
    // change.
    const CallbackMask oldMask = std::exchange(m_CallbackMask, CallbackMask::Invalid);
    if (IsBeingDestroyed() || !m_IsActive)
        return;

    // Asking the components may load them, and so run their scripts.
    const LazyPtr<GameObject> self(this);
    const CallbackMask mask = CalculateCallbackMask();
    if (mask != oldMask && self.GetIfResolved())
        ForEachComponent([mask](Component& component) { component.CallbackMaskChanged(mask); });
}

void GameObject::SendMessageAny(MessageID message, const MessageData& data)
{
    for (ComponentWalk walk(*this); walk.AdvanceToHandlerOf(message);) {
        Component* component = walk.GetComponent();
        // An earlier receiver may have begun the destruction of this component, which then gets no
        // message.
        if (component && !component->IsBeingDestroyed())
            SendMessageToObject(*component, message, data);
    }
}

bool GameObject::WillHandleMessage(MessageID message)
{
    for (ComponentWalk walk(*this); walk.AdvanceToHandlerOf(message);) {
        Component* component = walk.GetComponent();
        // The component itself has to confirm that it handles the message, and the first that does
        // ends the search.
        if (component && CanHandleMessage(*component, message))
            return true;
    }
    return false;
}

} // namespace Vorna

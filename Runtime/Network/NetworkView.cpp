/*
 * Keeps a networked object's view id, owner address, group and per-player flags, and its place in
 * the manager's lists. Loading and activation settle the id through SetupViewID while the world is
 * not playing; SetViewID assigns one directly and works out the owner with it. Two list nodes are
 * held: one for the list of all views, joined once and left on destruction, and one that
 * AddToManager and RemoveFromManager attach and detach. Code here that changes the id or that
 * second membership then calls InvalidateViewIndex, so that the manager does not go on using an
 * outdated index.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/Transfer.h"

namespace Vorna {

namespace {

// Group filters are 32-bit masks with a bit for each group, so valid groups run from 0 to 31.
constexpr int32_t kGroupCount = 32;

const char* InOrOut(bool inScope)
{
    return inScope ? "in" : "out of";
}

} // namespace

template <class Visitor> void NetworkView::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    // Only these three fields are transferred here. The group, owner address, scope flags and
    // initial-state flags are not, so they have to be set again at run time.
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", MetaFlags::ReadOnly);
}

VORNA_REGISTER_CLASS(NetworkView);

NetworkView::~NetworkView()
{
    // A view that never joined, such as one that a failed load destroys on the loader thread, leaves the manager be.
    const bool wasIndexed = m_ManagerNode.is_attached();
    // Whether the node was attached has to be read before this line, which detaches it.
    m_ManagerNode.remove_from_list();
    m_AllViewsNode.remove_from_list();
    if (NetworkManager* manager = wasIndexed ? FindNetworkManager() : nullptr)
        manager->InvalidateViewIndex();
}

void NetworkView::JoinAllViews()
{
    // Not in the constructor, which may run on the loader thread.
    if (m_AllViewsNode.is_attached())
        return;
    if (NetworkManager* manager = FindNetworkManager())
        manager->AddToAllViews(m_AllViewsNode);
}

void NetworkView::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    JoinAllViews();
    NetworkManager* manager = FindNetworkManager();
    if (!manager)
        return;
    // Only a load from disk settles the id here. A scene id also takes the manager's current level
    // prefix, after SetupViewID, so that a newly given id receives it too.
    if (HasAny(mode, LoadMode::FromDisk)) {
        if (!IsWorldPlaying() && IsActive())
            SetupViewID();
        if (m_ViewID.IsSceneID())
            m_ViewID.SetLevelPrefix(manager->GetLevelPrefix());
    }
    // A network prefab must not hold an id of its own. This comes after the steps above so that it
    // also clears an id they have just assigned.
    if (manager->IsNetworkPrefab(*this))
        m_ViewID = NetworkViewID::Unassigned();
    manager->InvalidateViewIndex();
}

void NetworkView::Reset()
{
    Super::Reset();
    // The transform is only a default: a component already being observed is kept.
    if (m_Observed.IsNull())
        m_Observed = QueryComponent<Transform>();
}

void NetworkView::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    SetupViewID();
}

void NetworkView::AddToManager()
{
    JoinAllViews();
    NetworkManager* manager = FindNetworkManager();
    if (!manager)
        return;
    // The same node serves both lists, so a view is in one of them at a time, chosen by the mode
    // it has at this moment.
    if (m_StateSynchronization != StateSynchronization::Off)
        manager->AddSynchronizedView(m_ManagerNode);
    else
        manager->AddNonSynchronizedView(m_ManagerNode);
    manager->InvalidateViewIndex();
}

void NetworkView::RemoveFromManager()
{
    // Only this node is detached. The view stays in the list of all views until it is destroyed.
    m_ManagerNode.remove_from_list();
    if (NetworkManager* manager = FindNetworkManager())
        manager->InvalidateViewIndex();
}

void NetworkView::SetupViewID()
{
    // Scene ids are settled when the level is built.
    if (IsWorldPlaying())
        return;
    NetworkManager& manager = GetNetworkManager();
    // A view without an id gets the next scene id. One that has an id submits it for validation
    // and stores whatever comes back, which may differ from what it had.
    if (m_ViewID.IsUnassigned()) {
        manager.NetworkInfo(this, "Allocating scene view ID to new object");
        m_ViewID = manager.GetNextSceneViewID();
    } else {
        m_ViewID = manager.ValidateSceneViewID(*this, m_ViewID);
    }
    manager.InvalidateViewIndex();
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager& manager = GetNetworkManager();
    manager.NetworkLog(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                       viewID.ToString().c_str());
    // The owner is worked out from the new id: this manager if it allocated the id, otherwise the
    // player a server has on record for it. A client cannot tell who owns another's id, so the
    // address is zeroed.
    if (manager.WasViewIDAllocatedByMe(viewID))
        m_OwnerAddress = manager.GetOwnAddress();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetPlayerAddress(manager.GetViewIDOwner(viewID));
    else
        m_OwnerAddress.binaryAddress = 0;
    m_ViewID = viewID;
    manager.InvalidateViewIndex();
}

Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Component* component)
{
    m_Observed = component;
    SetDirty();
}

void NetworkView::SetStateSynchronization(StateSynchronization mode)
{
    m_StateSynchronization = mode;
    SetDirty();
}

void NetworkView::SetGroup(int32_t group)
{
    // An invalid group, such as -1 or 32, is reported and the previous one stays in force.
    if (group < 0 || group >= kGroupCount) {
        GetNetworkManager().NetworkError(this, "Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

// Translates a player id into that player's scope index, the position used in m_InScope. An
// unknown player, or one whose scopeIndex is -1, changes nothing and returns false.
bool NetworkView::SetScope(int32_t playerIndex, bool inScope)
{
    NetworkManager& manager = GetNetworkManager();
    const PlayerRecord* player = manager.FindPlayerByID(playerIndex);
    if (!player || player->scopeIndex == -1) {
        manager.NetworkError(this, "Player index %d not found when setting scope in network view %s", playerIndex,
                             m_ViewID.ToString().c_str());
        return false;
    }
    SetScopeIndex(player->scopeIndex, inScope);
    return true;
}

void NetworkView::SetScopeIndex(int32_t scopeIndex, bool inScope)
{
    if (scopeIndex < 0)
        return;
    const size_t index = size_t(scopeIndex);
    NetworkManager& manager = GetNetworkManager();
    if (index < m_InScope.size()) {
        m_InScope[index] = inScope;
        manager.NetworkInfo(this, "Scope index %d is now %s scope for %s", scopeIndex, InOrOut(inScope),
                            m_ViewID.ToString().c_str());
    } else {
        // The vector grows only as far as needed, with the gap out of scope: from size 2, index 4
        // makes it 5 long and leaves 2 and 3 false.
        m_InScope.resize(index + 1, false);
        m_InScope[index] = inScope;
        manager.NetworkInfo(this, "New scope index %d is now %s scope for %s", scopeIndex, InOrOut(inScope),
                            m_ViewID.ToString().c_str());
    }
}

bool NetworkView::IsInScope(int32_t scopeIndex) const
{
    // An index that is negative or past the end counts as out of scope, so a player needs no entry
    // until its scope is first set.
    return scopeIndex >= 0 && size_t(scopeIndex) < m_InScope.size() && m_InScope[size_t(scopeIndex)];
}

void NetworkView::SetInitialStateSent(int32_t scopeIndex, bool sent)
{
    if (scopeIndex < 0)
        return;
    const size_t index = size_t(scopeIndex);
    if (index < m_InitialStateSent.size()) {
        m_InitialStateSent[index] = sent;
        // Clearing a flag past the end needs no growth, since IsInitialStateSent already reads a
        // missing entry as false.
        GetNetworkManager().NetworkInfo(this, "Initial state being sent to index %d", scopeIndex);
    } else if (sent) {
        m_InitialStateSent.resize(index + 1, false);
        m_InitialStateSent[index] = true;
    }
}

bool NetworkView::IsInitialStateSent(int32_t scopeIndex) const
{
    return scopeIndex >= 0 && size_t(scopeIndex) < m_InitialStateSent.size() && m_InitialStateSent[size_t(scopeIndex)];
}

void NetworkView::ResetInitialStateAndOwner()
{
    // With the flags gone, each scope index reads as not yet sent. The scope flags in m_InScope
    // are left as they are.
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

} // namespace Vorna

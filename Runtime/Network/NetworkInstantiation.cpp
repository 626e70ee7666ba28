/*
 * Creates and destroys prefab clones across the connected players and finds network views by id. A
 * local instantiation is packed into a bit stream, sent as an RPC and then decoded again from that
 * same stream, so local and received clones are built by one function. The message carries view
 * ids in the order of a hierarchy walk, so sender and receivers must walk the prefab alike.
 * Destruction travels as a view id alone: a client tells the server, and the server passes it on.
 * Id lookups share a sorted index that is rebuilt when its validity flag is down.
 */
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFunctions.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkRPCStream.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <span>

namespace Vorna {

namespace {

using NetworkKit::BitStream;
using NetworkKit::PacketPriority;
using NetworkKit::SystemAddress;

constexpr const char* kInstantiateRPC = "__RPCNetworkInstantiate";
constexpr const char* kDestroyRPC = "__RPCNetworkDestroy";

/// Instantiation is sent to all players and kept for those who join later.
constexpr int32_t kInstantiateMode = int32_t(RPCAudience::All) | kRPCBufferedFlag;
/// Stands for the prefab's game object in place of one of its components.
constexpr uint8_t kGameObjectIndex = 255;
/// Values of the message that are sent whole, never as a difference.
constexpr float kNoDelta = -1.0f;
/// The fewest bits a view id takes.
constexpr size_t kMinimumViewIDBits = 16;

/// The arguments of an instantiation RPC.
struct InstantiationMessage {
    int32_t group = 0;
    GUID asset;
    uint8_t componentIndex = kGameObjectIndex;
    Vector3f position = Vector3f::kZero;
    Quaternionf rotation = Quaternionf::kIdentity;
    std::vector<NetworkViewID> viewIDs;
};

// Serves both directions: the packer either writes the fields or fills them, which is why the
// message is not const. The order of the calls is the wire format, so a field added or moved here
// changes reader and writer together.
void SerializeHead(BitStreamPacker& packer, InstantiationMessage& message)
{
    packer.Serialize(message.group);
    for (uint32_t& word : message.asset.data)
        packer.Serialize(word);
    packer.Serialize(message.componentIndex);
    packer.Serialize(message.position, kNoDelta);
    packer.Serialize(message.rotation, kNoDelta);
}

void WriteInstantiation(BitStream& stream, InstantiationMessage& message)
{
    BitStreamPacker packer(stream, false);
    SerializeHead(packer, message);
    // The count goes ahead of the ids so that the reader knows how many to expect; it is a local
    // because the packer takes its values by reference.
    int32_t count = int32_t(message.viewIDs.size());
    packer.Serialize(count);
    for (NetworkViewID& viewID : message.viewIDs)
        packer.Serialize(viewID);
}

/// False when a field does not read, or the count claims more ids than the bits left could hold.
bool ReadInstantiation(BitStream& stream, InstantiationMessage& message)
{
    BitStreamPacker packer(stream, true);
    SerializeHead(packer, message);
    int32_t count = 0;
    packer.Serialize(count);
    // The count comes from the network and is checked before it sizes an allocation. With 40
    // unread bits, 40 / 16 allows two ids, so a count of 3 is refused. The negative test must come
    // before the cast, which would turn -1 into a huge number.
    if (!packer.IsOk() || count < 0 || size_t(count) > stream.GetNumberOfUnreadBits() / kMinimumViewIDBits)
        return false;
    message.viewIDs.resize(size_t(count));
    for (NetworkViewID& viewID : message.viewIDs)
        packer.Serialize(viewID);
    // The bound above assumes the smallest ids, so larger ones can still run past the end; this
    // second test catches that.
    return packer.IsOk();
}

/// Visits the game object's components in order, then its children in order, depth first.
template <class Visit> void ForEachComponentInHierarchy(Transform& transform, Visit& visit)
{
    // The visiting order decides which view gets which id. A parent's components come before those
    // of its children, and the n-th view met here takes the n-th id of the message, so another
    // order on one peer would pair ids with the wrong views.
    GameObject& gameObject = transform.GetGameObject();
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentAtIndex(i))
            visit(*component);
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            ForEachComponentInHierarchy(*child, visit);
}

// Run on the prefab to learn how many ids to allocate. It must use the same walk and the same
// class test as `AssignViewIDs`, or the numbers would not match on the clone.
size_t CountViewIDs(Transform& root)
{
    size_t count = 0;
    auto visit = [&](Component& component) { count += component.IsDerivedFrom(ClassID::NetworkView) ? 1 : 0; };
    ForEachComponentInHierarchy(root, visit);
    return count;
}

/// True when the views and the ids match in number; otherwise as many views as there are ids get one.
bool AssignViewIDs(Transform& root, std::span<const NetworkViewID> viewIDs)
{
    // Three views with two ids leave the third view untouched and set `ranOut`; two views with
    // three ids end with `next` at 2. Both cases return false, yet the ids that could be placed
    // stay placed.
    size_t next = 0;
    bool ranOut = false;
    auto visit = [&](Component& component) {
        if (!component.IsDerivedFrom(ClassID::NetworkView))
            return;
        if (next < viewIDs.size())
            static_cast<NetworkView&>(component).SetViewID(viewIDs[next++]);
        else
            ranOut = true;
    };
    ForEachComponentInHierarchy(root, visit);
    return !ranOut && next == viewIDs.size();
}

/// Calls "OnNetworkInstantiate" on every script of the hierarchy, which may destroy any of it.
void SendNetworkInstantiateMessage(Transform& root, const NetworkMessageInfo& info)
{
    // Instance ids are collected instead of pointers, because a called script may destroy others
    // still in the list. Looking each id up again just before its call turns a destroyed script
    // into null, which is skipped.
    std::vector<int32_t> scripts;
    auto visit = [&](Component& component) {
        if (component.IsDerivedFrom(ClassID::MonoBehaviour))
            scripts.push_back(component.GetInstanceID());
    };
    ForEachComponentInHierarchy(root, visit);

    // Boxing wants a pointer to mutable data, so the const argument is copied.
    NetworkMessageInfo argument = info;
    MonoObject* boxed = nullptr;
    for (const int32_t instanceID : scripts) {
        auto* script = dynamic_instanceID_cast<MonoBehaviour*>(instanceID);
        if (!script)
            continue;
        // A component without a script instance is reported and passed over, so the remaining
        // scripts still get their message.
        if (!script->GetInstance()) {
            GetNetworkManager().NetworkError(script,
                                             "Network instantiated object, %s, has a missing script component "
                                             "attached",
                                             script->GetName().c_str());
            continue;
        }
        MonoMethod* method = script->FindMethod("OnNetworkInstantiate");
        if (!method)
            continue;
        // Boxed at the first script that has the method, and the same object is then handed to the
        // later ones; a hierarchy without such a script allocates nothing.
        if (!boxed)
            boxed = mono_value_box(mono_domain_get(), GetCommonScriptingClasses().networkMessageInfo, &argument);
        script->CallMethod(method, boxed);
    }
}

// The clone is of the same kind as its source, a game object or one of its components, so both are
// accepted and lead to the transform of the object concerned.
Transform* GetRootTransform(Object& clone)
{
    if (auto* gameObject = dynamic_pptr_cast<GameObject*>(&clone))
        return gameObject->QueryComponent<Transform>();
    if (auto* component = dynamic_pptr_cast<Component*>(&clone))
        return component->QueryComponent<Transform>();
    return nullptr;
}

// Orders by type, then level prefix, then number. Sorting the index and searching it must both use
// this order, since a binary search over differently sorted entries would miss ids.
bool ViewIDLess(const NetworkViewID& a, const NetworkViewID& b)
{
    return std::tuple(a.GetType(), a.GetLevelPrefix(), a.GetID()) <
           std::tuple(b.GetType(), b.GetLevelPrefix(), b.GetID());
}

} // namespace

// Views by id.

void NetworkManager::RebuildViewIndex()
{
    // `order` is the entry's position at insertion, with synchronized views first. It is needed
    // because the sort is not stable: ids 5, 3, 5 get orders 0, 1, 2 and sort to 3/1, 5/0, 5/2,
    // after which the duplicate 5/2 is dropped.
    m_ViewIndex.clear();
    for (const List<NetworkView>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews})
        for (NetworkView& view : *list)
            m_ViewIndex.push_back({view.GetViewID(), uint32_t(m_ViewIndex.size()), &view});
    // Of several views with one id, the first in the lists stays.
    std::ranges::sort(m_ViewIndex, [](const ViewIndexEntry& a, const ViewIndexEntry& b) {
        return ViewIDLess(a.viewID, b.viewID) || (a.viewID == b.viewID && a.order < b.order);
    });
    const auto duplicates = std::ranges::unique(m_ViewIndex, {}, &ViewIndexEntry::viewID);
    m_ViewIndex.erase(duplicates.begin(), duplicates.end());
    m_IsViewIndexValid = true;
}

// The index holds bare view pointers and copies of their ids, so whatever adds or removes a view
// or changes its id has to clear `m_IsViewIndexValid` before the next lookup.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID)
{
    if (!m_IsViewIndexValid)
        RebuildViewIndex();
    // The search yields the first entry that is not less than the id, which may be a different
    // one: looking for 4 among 3 and 5 lands on 5. Hence the equality test.
    const auto found = std::ranges::lower_bound(m_ViewIndex, viewID, ViewIDLess, &ViewIndexEntry::viewID);
    if (found != m_ViewIndex.end() && found->viewID == viewID)
        return found->view;
    NetworkError(nullptr, "View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str());
    return nullptr;
}

// An id is kept when it is a scene id, is not zero and belongs to no other listed view; the view
// itself is left out of the comparison so that it does not clash with its own id. The result is
// only returned, so the caller has to store it.
NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView& view, const NetworkViewID& viewID)
{
    bool isValid = viewID.IsSceneID() && viewID.GetID() != 0;
    for (const List<NetworkView>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews})
        for (const NetworkView& other : *list)
            isValid = isValid && (&other == &view || other.GetViewID() != viewID);
    if (isValid)
        return viewID;
    LogInfo(FormatString("Fixing invalid scene view ID %s", viewID.ToString().c_str()), &view);
    return GetNextSceneViewID();
}

// Takes one more than the highest scene number in use and does not fill gaps: 1 and 4 give 5.
// Without scene ids the result is 1, so zero, which validation refuses, is not given out in that
// case.
NetworkViewID NetworkManager::GetNextSceneViewID()
{
    uint32_t highest = 0;
    for (const NetworkView& view : m_AllViews)
        if (view.GetViewID().IsSceneID())
            highest = std::max(highest, view.GetViewID().GetID());
    return NetworkViewID::Scene(highest + 1);
}

bool NetworkManager::WasViewIDAllocatedByMe(const NetworkViewID& viewID) const
{
    return m_ViewIDAllocator.FindOwner(viewID) == m_PlayerID;
}

int32_t NetworkManager::GetViewIDOwner(const NetworkViewID& viewID) const
{
    return m_ViewIDAllocator.FindOwner(viewID);
}

// Reuses the lowest free index before growing the list: used flags {true, false, true} give 1,
// while {true, true} gives 2 and a third flag. Reuse also resets each view's record of having sent
// its initial state.
int32_t NetworkManager::AllocateScopeIndex()
{
    const auto unused = std::ranges::find(m_UsedScopeIndices, false);
    // Computed before the list can grow, because `push_back` may invalidate the iterator.
    const int32_t index = int32_t(unused - m_UsedScopeIndices.begin());
    if (unused == m_UsedScopeIndices.end()) {
        m_UsedScopeIndices.push_back(true);
        for (NetworkView& view : m_AllViews)
            view.SetScopeIndex(index, true);
        return index;
    }
    *unused = true;
    // The index was another player's: the new one has had nothing yet.
    for (NetworkView& view : m_AllViews) {
        view.SetInitialStateSent(index, false);
        view.SetScopeIndex(index, true);
    }
    return index;
}

// Instantiation.

bool NetworkManager::IsNetworkPrefab(const Component& component) const
{
    // Climbs from the component's own transform to the root, so a component on a child also counts
    // when one of its ancestors is a registered prefab.
    for (const Transform* transform = component.QueryComponent<Transform>(); transform;
         transform = transform->GetParent())
        if (m_PrefabToAsset.contains(transform->GetGameObjectInstanceID()))
            return true;
    return false;
}

// Checks everything first, then allocates ids, sends, and builds the local clone last. A refused
// call therefore sends nothing and uses up no view ids.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation,
                                    int32_t group)
{
    if (m_PeerType == NetworkPeerType::Disconnected) {
        NetworkError(nullptr, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    // At most one of these casts succeeds. For a component the game object is taken from it, while
    // `component` is remembered so that its index can go into the message.
    auto* gameObject = dynamic_pptr_cast<GameObject*>(&prefab);
    auto* component = dynamic_pptr_cast<Component*>(&prefab);
    if (component)
        gameObject = component->GetGameObjectPtr();
    if (!gameObject) {
        NetworkError(nullptr, "The prefab '%s' reference must be a component or game object.",
                     prefab.GetName().c_str());
        return nullptr;
    }
    // The map is keyed by the prefab's own game object, so an object that is not itself a key is
    // refused even if it is a child of one. The GUID found is what names the prefab to the other
    // players.
    const auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    Transform* root = gameObject->QueryComponent<Transform>();
    if (asset == m_PrefabToAsset.end() || !root) {
        NetworkError(nullptr, "The object %s must be a prefab in the project view.", gameObject->GetName().c_str());
        return nullptr;
    }

    InstantiationMessage message{.group = group,
                                 .asset = asset->second,
                                 .componentIndex =
                                     component ? uint8_t(gameObject->GetComponentIndex(component)) : kGameObjectIndex,
                                 .position = position,
                                 .rotation = rotation};
    // The instantiating peer allocates one id per view and sends them along, so that the clones on
    // the different machines answer to the same ids.
    message.viewIDs.resize(CountViewIDs(*root));
    for (NetworkViewID& viewID : message.viewIDs)
        viewID = AllocateViewID();

    BitStream stream;
    WriteInstantiation(stream, message);
    PerformRPC(kInstantiateRPC, kInstantiateMode, stream, NetworkViewID::Unassigned(), group);
    // The local clone is decoded from the first bit, exactly as a receiver would do it.
    stream.ResetReadPointer();
    return InstantiateFromStream(stream, GetOwnAddress(), GetTimestamp());
}

// Expects the read pointer at the start of the message. The result is null when the message cannot
// be used, and also when waking scripts destroyed the new object.
Object* NetworkManager::InstantiateFromStream(BitStream& stream, const SystemAddress& sender, uint32_t timestamp)
{
    VORNA_PROFILE("Network.Instantiate", Network);
    InstantiationMessage message;
    if (!ReadInstantiation(stream, message)) {
        NetworkError(nullptr, "Network.Instantiate received a message too short to read. It was ignored.");
        return nullptr;
    }
    const auto asset = m_AssetToPrefab.find(message.asset);
    if (asset == m_AssetToPrefab.end()) {
        NetworkError(nullptr, "Network.Instantiate on the receiving client failed because the asset couldn't be "
                              "found in the project");
        return nullptr;
    }
    GameObject* prefab = asset->second;
    if (!prefab) {
        NetworkError(nullptr, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    // A component index is used only after a bounds check, since it arrives from outside. With
    // four components, 0 to 3 select one, 255 keeps the whole game object, and 7 is an error.
    if (message.componentIndex != kGameObjectIndex) {
        Component* component = message.componentIndex < prefab->GetComponentCount()
                                   ? prefab->GetComponentAtIndex(message.componentIndex)
                                   : nullptr;
        if (!component) {
            NetworkError(nullptr, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = component;
    }

    RemapList clones;
    // Cloning and waking are separate steps so that the views have their network ids before any
    // script of the clone runs.
    Object* clone = InstantiateObjectNoAwake(*source, message.position, message.rotation, clones);
    Transform* root = clone ? GetRootTransform(*clone) : nullptr;
    if (!root)
        return clone;
    // A mismatch is reported but does not stop the instantiation: the clone is still woken and
    // returned.
    if (!AssignViewIDs(*root, message.viewIDs))
        NetworkError(nullptr, "Network.Instantiate received non-matching number of view id's as contained in prefab");

    // Waking runs scripts, which may destroy the clone.
    const PPtr<Object> cloneReference(clone);
    // These references are taken before waking because the raw pointers may dangle afterwards;
    // `GetIfLoaded` then tells whether the object still exists.
    const PPtr<Transform> rootReference(root);
    AwakeClonedObjects(clones);
    if (Transform* awakeRoot = rootReference.GetIfLoaded()) {
        // The timestamp is divided by a floating-point number to keep the fraction: 1500 becomes
        // 1.5.
        const NetworkMessageInfo info{.timestamp = timestamp / 1000.0,
                                      .sender = GetPlayerIDForAddress(sender),
                                      .viewID = NetworkViewID::Unassigned()};
        SendNetworkInstantiateMessage(*awakeRoot, info);
    }
    return cloneReference.GetIfLoaded();
}

// The same stream is read three times: here to learn the group, then to build the clone, then for
// the relay. Each later use needs the read pointer back at the start.
void NetworkManager::RPCNetworkInstantiate(const NetworkKit::RpcParameters& parameters)
{
    NetworkManager* manager = FindRecipient(parameters);
    if (!manager)
        return;
    BitStream stream = MakeRPCStream(parameters.input, parameters.numberOfBitsOfData);
    InstantiationMessage message;
    if (!ReadInstantiation(stream, message)) {
        manager->NetworkError(nullptr, "Network.Instantiate from %s was too short to read. It was ignored.",
                              parameters.sender.ToString().c_str());
        return;
    }
    // The sender must be a known player whose receiving mask has the message's group bit set.
    // Otherwise the message is neither carried out nor relayed.
    const PlayerRecord* player = manager->FindPlayerByAddress(parameters.sender);
    if (!player || (player->receivingMask & NetworkGroupBit(message.group)) == 0) {
        manager->NetworkInfo(nullptr, "Network.Instantiate was ignored since the group of the network view is "
                                      "disabled.");
        return;
    }
    stream.ResetReadPointer();
    manager->InstantiateFromStream(stream, parameters.sender, parameters.remoteTimestamp);
    stream.ResetReadPointer();
    // The relay does not depend on the local result, so other players can get the object even if
    // this peer could not build it. The original sender and timestamp are passed along.
    manager->RelayReceivedRPC(kInstantiateRPC, kInstantiateMode, NetworkViewID::Unassigned(), message.group,
                              parameters.remoteTimestamp, parameters.sender, stream);
}

// Destruction.

void NetworkManager::DestroyViewObject(NetworkView& view)
{
    // The whole game object that carries the view goes, not just the view component.
    DestroyObjectFromScript(PPtr<Object>(view.GetGameObjectPtr()), -1.0f);
}

void NetworkManager::Destroy(const NetworkViewID& viewID)
{
    NetworkInfo(nullptr, "Destroying object with view ID '%s'", viewID.ToString().c_str());
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (!view) {
        NetworkError(nullptr, "Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read while the view still exists; the message below needs the group after the object has
    // been destroyed.
    const int32_t group = view->GetGroup();
    DestroyViewObject(*view);

    BitStream stream;
    // The id is used again after the destruction, so a caller must not pass a reference to one
    // stored inside the view being destroyed.
    viewID.Write(stream);
    // A client informs only the server, whose handler forwards the message to the others.
    // Otherwise the broadcast goes out with no address excluded. If a client has no record of the
    // server, the object is gone locally and nothing is sent.
    if (IsClient()) {
        if (const PlayerRecord* server = FindPlayerByID(kServerPlayerIndex))
            SendRPCToTarget(kDestroyRPC, *server, stream, group);
    } else {
        BroadcastRPC(kDestroyRPC, stream, PacketPriority::High, NetworkKit::kUnassignedSystemAddress, std::nullopt,
                     group);
    }
}

void NetworkManager::RPCNetworkDestroy(const NetworkKit::RpcParameters& parameters)
{
    NetworkManager* manager = FindRecipient(parameters);
    if (!manager)
        return;
    // Only a connected player may ask; a stranger could otherwise empty the scene.
    if (!manager->FindPlayerByAddress(parameters.sender)) {
        manager->NetworkError(nullptr, "Network.Destroy from %s, which is not a connected player, was ignored.",
                              parameters.sender.ToString().c_str());
        return;
    }
    BitStream stream = MakeRPCStream(parameters.input, parameters.numberOfBitsOfData);
    NetworkViewID viewID;
    if (!viewID.Read(stream)) {
        manager->NetworkError(nullptr, "Network.Destroy from %s was too short to read. It was ignored.",
                              parameters.sender.ToString().c_str());
        return;
    }
    manager->NetworkLog(nullptr, "Network destroying view ID '%s'", viewID.ToString().c_str());
    // Stays 0 when the view is not found here. The server still forwards the id in that case, as
    // other players may have the object.
    int32_t group = 0;
    if (NetworkView* view = manager->ViewIDToNetworkView(viewID)) {
        group = view->GetGroup();
        manager->DestroyViewObject(*view);
    } else {
        manager->NetworkError(nullptr,
                              "Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                              "located.",
                              viewID.ToString().c_str());
    }
    if (manager->IsServer()) {
        stream.ResetReadPointer();
        // The sender is excluded because `Destroy` removed its copy before sending. The pointer
        // was reset first, since reading the id had moved it.
        manager->BroadcastRPC(kDestroyRPC, stream, PacketPriority::High, parameters.sender, std::nullopt, group);
    }
}

void NetworkManager::DestroyPlayerObjects(int32_t playerID)
{
    // A client may name only itself; a server may clean up after any player, for example one that
    // has left.
    if (IsClient() && playerID != m_PlayerID) {
        NetworkError(nullptr, "A client can only destroy his own player objects, %d is a remote player", playerID);
        return;
    }
    NetworkInfo(nullptr, "Destroying objects belonging to player %d", playerID);
    // Destroying changes the lists, so the ids are gathered first.
    std::vector<NetworkViewID> owned;
    for (const List<NetworkView>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews})
        for (const NetworkView& view : *list)
            if (m_ViewIDAllocator.FindOwner(view.GetViewID()) == playerID)
                owned.push_back(view.GetViewID());
    // Having nothing to destroy is logged as information and not treated as an error.
    if (owned.empty()) {
        LogInfo(FormatString("No objects for the given player ID were deleted %d", playerID));
        return;
    }
    // Each id goes through `Destroy`, which finds the view afresh and sends its own message, so
    // the other players drop the objects too.
    for (const NetworkViewID& viewID : owned)
        Destroy(viewID);
}

} // namespace Vorna

/*
 * Publishes networking to scripts in five groups: Network, NetworkPlayer, NetworkViewID,
 * NetworkView and BitStream. View ids cross the border as ScriptViewID, and FromScript and
 * ToScript translate them on each way in or out. Calls on the first three classes mostly end in
 * the one network manager, while NetworkView calls act on the given view. BitStream methods fetch
 * their packer anew on each call through GetPacker, and one Serialize function both reads and
 * writes, so values are passed by reference and stored back.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"

// The networking as scripts see it. Network, NetworkPlayer and NetworkViewID act on the network manager; a BitStream
// points at the packer of the running "OnSerializeNetworkView" and raises once that call is over.

namespace Vorna {
namespace {

/// The managed NetworkViewID: three words in the order of the native id.
struct ScriptViewID {
    int32_t levelPrefix;
    uint32_t id;
    // Holds the underlying number of NetworkViewID::Type.
    int32_t type;
};

/// The managed NetworkPlayer: its player index.
struct ScriptPlayer {
    // The only thing a script's player carries; addresses and ports are looked up by this index
    // when asked for.
    int32_t index;
};

// Rebuilds the native id. Only the exact value of Type::Scene gives a scene id; any other number
// is treated as an allocated one.
NetworkViewID FromScript(const ScriptViewID& script)
{
    NetworkViewID id = script.type == ToUnderlying(NetworkViewID::Type::Scene) ? NetworkViewID::Scene(script.id)
                                                                               : NetworkViewID::Allocated(script.id);
    // The factories take just the id, so the prefix has to be set separately. Leaving this out
    // would lose the level prefix the script passed.
    id.SetLevelPrefix(script.levelPrefix);
    return id;
}

// The reverse of FromScript: a scene or allocated id that goes out and comes back keeps its
// prefix, number and type. The braces fill the struct by position, so they depend on its field
// order.
ScriptViewID ToScript(const NetworkViewID& id)
{
    return {id.GetLevelPrefix(), id.GetID(), ToUnderlying(id.GetType())};
}

// Network

int32_t ConnectToSingleIP(const std::string& ip, int32_t remotePort, int32_t localPort, const std::string& password)
{
    // The same native Connect is overloaded for one address and for a list; two named functions
    // let each be bound separately.
    return GetNetworkManager().Connect(ip, remotePort, localPort, password);
}

int32_t ConnectToIPs(const std::vector<std::string>& ips, int32_t remotePort, int32_t localPort,
                     const std::string& password)
{
    return GetNetworkManager().Connect(ips, remotePort, localPort, password);
}

void Disconnect(int32_t timeout)
{
    // Scripts choose only the timeout, with 200 as the default in the binding. The second argument
    // is fixed at true.
    GetNetworkManager().Disconnect(timeout, true);
}

// Wraps each id of the manager's list in a ScriptPlayer, in the same order. The result is a
// snapshot that does not follow later connections, and it is empty when there are no ids.
std::vector<ScriptPlayer> GetConnections()
{
    std::vector<ScriptPlayer> players;
    for (const int32_t id : GetNetworkManager().GetPlayerIDs())
        players.push_back({id});
    return players;
}

// Serves both Network and NetworkPlayer, so the two classes report the same index.
int32_t GetOwnPlayerID()
{
    return GetNetworkManager().GetPlayerID();
}

// The id goes back through the reference, already in its managed form. Each call asks the manager
// for an allocation.
void AllocateViewID(ScriptViewID& id)
{
    id = ToScript(GetNetworkManager().AllocateViewID());
}

Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int32_t group)
{
    return GetNetworkManager().Instantiate(prefab, position, rotation, group);
}

// The id is taken by reference but only read; the native call gets a converted copy.
void Destroy(ScriptViewID& id)
{
    GetNetworkManager().Destroy(FromScript(id));
}

void RemoveRPCs(int32_t playerIndex, ScriptViewID& id, int32_t groupMask)
{
    // The cast keeps the bit pattern of the mask, so -1 from a script becomes 0xFFFFFFFF, with
    // every group's bit set.
    GetNetworkManager().RemoveRPCs(playerIndex, FromScript(id), static_cast<uint32_t>(groupMask));
}

// The time is handed back through an out parameter as a double, so no precision is lost to a
// float.
void GetTime(double& seconds)
{
    seconds = GetNetworkManager().GetTime();
}

int32_t GetLastPing(int32_t player)
{
    return GetNetworkManager().GetLastPing(player);
}

void BindNetwork(ScriptApi& api)
{
    api.Enum<NetworkPeerType>("NetworkPeerType");
    api.Enum<NetworkView::StateSynchronization>("NetworkStateSynchronization");
    // ScriptPlayer and ScriptViewID are declared here, though the other groups use them as well.
    api.Record<ScriptPlayer>("NetworkPlayer").Fields({{"index", &ScriptPlayer::index}});
    api.Record<ScriptViewID>("NetworkViewID")
        .Fields({
            {"m_LevelPrefix", &ScriptViewID::levelPrefix},
            {"m_ID", &ScriptViewID::id},
            {"m_Type", &ScriptViewID::type},
        });

    using Manager = Through<&GetNetworkManager>;
    // Members bind through Manager when the native signature already suits scripts. The static
    // functions step in where a view id must be converted, a struct returned or an argument fixed.
    api.Class("static class Network")
        .Members({
            Manager::Method<&NetworkManager::InitializeServer>(
                "NetworkConnectionError InitializeServer(connections, listenPort)"),
            Manager::Property<&NetworkManager::GetIncomingPassword, &NetworkManager::SetIncomingPassword>(
                "incomingPassword"),
            Manager::Method<&NetworkManager::InitializeSecurity>("InitializeSecurity()"),
            StaticMethod<&ConnectToSingleIP>(
                "NetworkConnectionError Internal_ConnectToSingleIP(IP, remotePort, localPort, password)"),
            StaticMethod<&ConnectToIPs>(
                "NetworkConnectionError Internal_ConnectToIPs(IPs, remotePort, localPort, password)"),
            StaticMethod<&Disconnect>("Disconnect(timeout = 200)"),
            Manager::Method<&NetworkManager::CloseConnection>(
                "internal CloseConnection(target, sendDisconnectionNotification)"),
            StaticProperty<&GetConnections>("connections"),
            StaticMethod<&GetOwnPlayerID>("Internal_GetPlayer()"),
            StaticMethod<&AllocateViewID>("Internal_AllocateViewID(out viewID)"),
            StaticMethod<&Instantiate>("Instantiate(prefab, position, rotation, group)"),
            StaticMethod<&Destroy>("internal Destroy(viewID)"),
            Manager::Method<&NetworkManager::DestroyPlayerObjects>("internal DestroyPlayerObjects(playerID)"),
            StaticMethod<&RemoveRPCs>("Internal_RemoveRPCs(playerIndex, viewID, channelMask)"),
            Manager::Property<&NetworkManager::IsClient>("isClient"),
            Manager::Property<&NetworkManager::IsServer>("isServer"),
            Manager::Property<&NetworkManager::GetPeerType>("peerType"),
            Manager::Method<&NetworkManager::SetLevelPrefix>("SetLevelPrefix(prefix)"),
            StaticMethod<&GetLastPing>("internal GetLastPing(player)"),
            StaticMethod<&GetLastPing>("internal GetAveragePing(player)"),
            Manager::Property<&NetworkManager::GetSendRate, &NetworkManager::SetSendRate>("sendRate"),
            Manager::Property<&NetworkManager::IsMessageQueueRunning, &NetworkManager::SetMessageQueueRunning>(
                "isMessageQueueRunning"),
            Manager::Method<&NetworkManager::SetReceivingEnabled>(
                "internal SetReceivingEnabled(player, group, enabled)"),
            Manager::Method<&NetworkManager::SetSendingGlobal>("Internal_SetSendingGlobal(group, enabled)"),
            Manager::Method<&NetworkManager::SetSendingSpecific>("Internal_SetSendingSpecific(player, group, enabled)"),
            StaticMethod<&GetTime>("Internal_GetTime(out t)"),
            Manager::Property<&NetworkManager::GetMinimumAllocatableViewIDs,
                              &NetworkManager::SetMinimumAllocatableViewIDs>("minimumAllocatableViewIDs"),
            Manager::Property<&NetworkManager::GetMaxConnections, &NetworkManager::SetMaxConnections>("maxConnections"),
            Manager::Property<&NetworkManager::GetProxyIP, &NetworkManager::SetProxyIP>("proxyIP"),
            Manager::Property<&NetworkManager::GetProxyPort, &NetworkManager::SetProxyPort>("proxyPort"),
            Manager::Property<&NetworkManager::GetUseProxy, &NetworkManager::SetUseProxy>("useProxy"),
            Manager::Property<&NetworkManager::GetProxyPassword, &NetworkManager::SetProxyPassword>("proxyPassword"),
        });
}

// NetworkPlayer and NetworkViewID

std::string GetPlayerIPAddress(int32_t index)
{
    // Looks the address up at the time of the call, since the script's struct holds only the
    // index.
    return GetNetworkManager().GetPlayerIPAddress(index);
}

int32_t GetPlayerPort(int32_t index)
{
    return GetNetworkManager().GetPlayerPort(index);
}

void BindNetworkPlayer(ScriptApi& api)
{
    using Manager = Through<&GetNetworkManager>;
    // The members with an index ask about any player. The external and local ones take none and
    // ask the manager directly.
    api.Class("struct NetworkPlayer")
        .Members({
            StaticMethod<&GetPlayerIPAddress>("Internal_GetIPAddress(index)"),
            StaticMethod<&GetPlayerPort>("Internal_GetPort(index)"),
            Manager::Method<&NetworkManager::GetExternalIP>("Internal_GetExternalIP()"),
            Manager::Method<&NetworkManager::GetExternalPort>("Internal_GetExternalPort()"),
            Manager::Method<&NetworkManager::GetInternalPort>("Internal_GetLocalPort()"),
            StaticMethod<&GetOwnPlayerID>("Internal_GetPlayerIndex()"),
        });
}

// Value-initialized, so prefix, id and type are all 0. Scripts compare against this value.
ScriptViewID GetUnassigned()
{
    return {};
}

// Asks the manager, as the three words of an id do not tell who allocated it.
bool IsMine(ScriptViewID& id)
{
    return GetNetworkManager().WasViewIDAllocatedByMe(FromScript(id));
}

// Writes the owner's player index into the out parameter.
void GetOwner(ScriptViewID& id, int32_t& player)
{
    player = GetNetworkManager().GetViewIDOwner(FromScript(id));
}

std::string GetViewIDText(ScriptViewID& id)
{
    // The text comes from the native id, so scripts and engine print an id alike.
    return FromScript(id).ToString();
}

// Compares the raw words without going through FromScript or the manager. All three must agree:
// ids with the same number and type but prefixes 0 and 1 are different.
bool Compare(ScriptViewID& a, ScriptViewID& b)
{
    return a.levelPrefix == b.levelPrefix && a.id == b.id && a.type == b.type;
}

void BindNetworkViewID(ScriptApi& api)
{
    api.Class("struct NetworkViewID")
        .Members({
            StaticProperty<&GetUnassigned>("unassigned"),
            StaticMethod<&IsMine>("Internal_IsMine(id)"),
            StaticMethod<&GetOwner>("Internal_GetOwner(id, out player)"),
            StaticMethod<&GetViewIDText>("Internal_GetString(id)"),
            StaticMethod<&Compare>("Internal_Compare(lhs, rhs)"),
        });
}

// NetworkView

void SendRPC(NetworkView& view, const std::string& name, int32_t mode, MonoArray* arguments)
{
    // The arguments stay a managed array here; unpacking them is left to the view.
    view.SendRPC(name, mode, arguments);
}

void SendTargetedRPC(NetworkView& view, const std::string& name, int32_t target, MonoArray* arguments)
{
    // Like SendRPC, except that the number names a target instead of a mode.
    view.SendTargetedRPC(name, target, arguments);
}

// Together with SetViewID this forms a getter and setter pair that passes the struct by reference.
void GetViewID(NetworkView& view, ScriptViewID& id)
{
    id = ToScript(view.GetViewID());
}

void SetViewID(NetworkView& view, ScriptViewID& id)
{
    view.SetViewID(FromScript(id));
}

// Goes from an id to its view through the manager, and returns the pointer as it comes.
NetworkView* Find(ScriptViewID& id)
{
    return GetNetworkManager().ViewIDToNetworkView(FromScript(id));
}

void BindNetworkView(ScriptApi& api)
{
    // The two RPC functions are static and take the view as an explicit first argument, unlike the
    // instance methods below them.
    api.Class("sealed class NetworkView : Behaviour")
        .Members({
            StaticMethod<&SendRPC>("Internal_RPC(view, name, RPCMode mode, args)"),
            StaticMethod<&SendTargetedRPC>("Internal_RPC_Target(view, name, target, args)"),
            Property<&NetworkView::GetObserved, &NetworkView::SetObserved>("observed"),
            Property<&NetworkView::GetStateSynchronization, &NetworkView::SetStateSynchronization>(
                "stateSynchronization"),
            Method<&GetViewID>("Internal_GetViewID(out viewID)"),
            Method<&SetViewID>("Internal_SetViewID(viewID)"),
            Property<&NetworkView::GetGroup, &NetworkView::SetGroup>("group"),
            Method<&NetworkView::SetScope>("internal SetScope(player, relevant)"),
            StaticMethod<&Find>("internal Find(viewID)"),
        });
}

// BitStream

/// The packer of the running call; a stream kept after it raises.
BitStreamPacker& GetPacker(MonoObject* self)
{
    // A null stream object and a stream with a null pointer are treated alike. Null is the only
    // sign that a stream is over, so the code that runs the call must clear ptr before the packer
    // goes away.
    auto* packer = static_cast<BitStreamPacker*>(self ? static_cast<PointerWrapper*>(self)->ptr : nullptr);
    // Raising here keeps the dereference below from ever seeing null, so the callers need no check
    // of their own.
    if (!packer)
        RaiseNullExceptionWithMessage("%s", "");
    return *packer;
}

// The managed bool arrives as a 32-bit integer and the packer wants a C++ bool, hence the detour
// through a local. After the call value is exactly 0 or 1.
void SerializeBool(MonoObject* self, int32_t& value)
{
    bool flag = value != 0;
    // The packer takes the flag by reference: it sends it when writing and replaces it when
    // reading.
    GetPacker(self).Serialize(flag);
    value = flag ? 1 : 0;
}

void SerializeChar(MonoObject* self, char16_t& value)
{
    // Only the low 8 bits travel. U+0141 is cut to 0x41, and the upper byte of value is 0 after
    // the call in either direction.
    auto byte = static_cast<uint8_t>(value);
    GetPacker(self).Serialize(byte);
    value = byte;
}

void SerializeShort(MonoObject* self, int16_t& value)
{
    // The managed and native types agree, so the packer works directly on the script's variable.
    GetPacker(self).Serialize(value);
}

void SerializeInt(MonoObject* self, int32_t& value)
{
    GetPacker(self).Serialize(value);
}

// maxDelta goes to the packer unchanged, here as for vectors and quaternions.
void SerializeFloat(MonoObject* self, float& value, float maxDelta)
{
    GetPacker(self).Serialize(value, maxDelta);
}

void SerializeVector(MonoObject* self, Vector3f& value, float maxDelta)
{
    GetPacker(self).Serialize(value, maxDelta);
}

void SerializeQuaternion(MonoObject* self, Quaternionf& value, float maxDelta)
{
    GetPacker(self).Serialize(value, maxDelta);
}

void SerializeViewID(MonoObject* self, ScriptViewID& value)
{
    // The packer knows only the native id, so the value is converted, serialized and converted
    // back. The last step is what delivers an id that was read.
    NetworkViewID id = FromScript(value);
    GetPacker(self).Serialize(id);
    value = ToScript(id);
}

void SerializeString(MonoObject* self, MonoString*& value)
{
    // Fetched first, so that a stream that is over raises before any string is converted.
    BitStreamPacker& packer = GetPacker(self);
    // When reading, the old string is about to be replaced, so it is not converted and its content
    // does not matter.
    std::string text = packer.IsReading() ? std::string() : MonoStringToString(value);
    packer.Serialize(text);
    // A new managed string is made only when reading. When writing, the script keeps the very
    // string object it passed.
    if (packer.IsReading())
        value = StringToMonoString(text);
}

// Raises like the Serialize functions if the stream is over, so it cannot be used to test whether
// a stream is still usable.
bool IsReading(MonoObject* self)
{
    return GetPacker(self).IsReading();
}

// Always the opposite of IsReading: a running stream does one or the other.
bool IsWriting(MonoObject* self)
{
    return !GetPacker(self).IsReading();
}

void BindBitStream(ScriptApi& api)
{
    // Each value type has its own native entry, told apart by the letter after Serialize; the
    // string version has none.
    api.Class("sealed class BitStream")
        .Members({
            Method<&SerializeBool>("Serializeb(value)"),
            Method<&SerializeChar>("Serializec(value)"),
            Method<&SerializeShort>("Serializes(value)"),
            Method<&SerializeInt>("Serializei(value)"),
            Method<&SerializeFloat>("Serializef(value, maxDelta)"),
            Method<&SerializeVector>("Serializev(value, maxDelta)"),
            Method<&SerializeQuaternion>("Serializeq(value, maxDelta)"),
            Method<&SerializeViewID>("Serializen(value)"),
            Method<&SerializeString>("Serialize(value)"),
            Property<&IsReading>("isReading"),
            Property<&IsWriting>("isWriting"),
        });
}

// Objects in one source file are initialized from top to bottom, so BindNetwork, which declares
// the two records, is handed over before the groups that use them.
const BindingGroup kNetworkGroup(BindNetwork);
const BindingGroup kNetworkPlayerGroup(BindNetworkPlayer);
const BindingGroup kNetworkViewIDGroup(BindNetworkViewID);
const BindingGroup kNetworkViewGroup(BindNetworkView);
const BindingGroup kBitStreamGroup(BindBitStream);

} // namespace
} // namespace Vorna

/*
 * Holds one peer's link to a networked game: it starts the peer as server or client, keeps the
 * player table with its group masks, and does the network work of a frame. `InitializeServer` and
 * `Connect` first go through `Disconnect`, which returns the link's state to its idle values, and
 * then through `StartPeer`. `NetworkUpdate` copies packets out of the kit one at a time,
 * dispatches them, and afterwards lets `SendStatePass` send the views' state when it is due.
 * Scripts run in the middle of much of this and may close or replace the link, so
 * `m_LinkGeneration` is compared before and after such calls to tell whether the work at hand
 * still belongs to the current link.
 */
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <limits>

namespace Vorna {
namespace {

using NetworkKit::PacketPriority;
using NetworkKit::PacketReliability;

/// A server's peer takes two links beyond its players, for the services it talks to.
constexpr int32_t kSpareServerLinks = 2;
constexpr int32_t kServiceThreadSleepMilliseconds = 1;
constexpr int32_t kRestartBlockMilliseconds = 200;
constexpr int32_t kQuitBlockMilliseconds = 100;
constexpr size_t kMaxPasswordBytes = 255;

} // namespace

VORNA_REGISTER_CLASS(NetworkManager);

// Only the map from asset to prefab is serialized. `m_PrefabToAsset` is derived from it in
// `OnAfterLoad`, so a change to one map has to be carried to the other.
template <class Visitor> void NetworkManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", MetaFlags::Hidden);
}

NetworkManager::NetworkManager(ObjectCreation creation) : Super(creation), m_Peer(std::make_unique<NetworkKit::Peer>())
{
    RegisterEngineRPCs();
    ConvertRelayedTimestamps();
    m_Peer->SetOccasionalPing(true);
    // The peer type is still Disconnected here, so no script gets a message. The call is made for
    // its resets: the kit's security and password, and the fields in `ResetDisconnected`.
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // The peer is shut down directly rather than through `Disconnect`, so a manager that is being
    // destroyed sends nothing to scripts.
    m_Peer->Shutdown(0);
    // The peer outlives the plug-in, which it would otherwise detach as it goes.
    SetUseNat(false);
    m_ConnectionTester.reset();
    StopPingThread();
}

void NetworkManager::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // Emptied first because a manager can be loaded more than once, and a prefab dropped from the
    // asset map must not stay findable by its old instance id.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab.GetInstanceID()] = guid;
    RegisterScriptRPCs();
}

// Connecting.

bool NetworkManager::StartPeer(int64_t maxPeers, int32_t listenPort)
{
    // A port outside 0..65535 is narrowed here, 65536 to 0 for instance, but the range checks
    // below come before `Startup` in the condition, so the narrowed value never reaches the kit.
    const NetworkKit::SocketDescriptor socket{.port = static_cast<uint16_t>(listenPort)};
    // A script's count is untrusted: more links than the kit can count fail here rather than wrap.
    if (maxPeers <= 0 || maxPeers > std::numeric_limits<uint16_t>::max() || listenPort < 0 || listenPort > 0xFFFF ||
        !m_Peer->Startup(static_cast<uint16_t>(maxPeers), kServiceThreadSleepMilliseconds, socket))
        return false;
    // Counted only after a successful start. Restarting a running peer therefore moves the
    // generation twice, once for the shutdown and once here.
    ++m_LinkGeneration;
    return true;
}

int32_t NetworkManager::InitializeServer(int32_t connections, int32_t listenPort)
{
    // Passing false keeps the incoming password and the security layer, which a game sets up
    // before it starts the server. `Connect` passes true, so neither carries over into a client's
    // link.
    Disconnect(kRestartBlockMilliseconds, false);
    m_MaxConnections = connections;
    // Widened before the addition, so a count near the top of int32_t cannot overflow. 32
    // connections ask for 34 links; 65533 is the highest count that passes, as 65534 would need
    // 65536 links.
    if (!StartPeer(int64_t{connections} + kSpareServerLinks, listenPort)) {
        NetworkError(nullptr, "Failed to initialize network interface. Is the listen port already in use?");
        return ToUnderlying(NetworkStartResult::CreateSocketOrThreadFailure);
    }
    // The cast cannot wrap, since `StartPeer` has refused larger counts by now. The lower bound
    // matters for -1, which still starts a peer with 1 link but then admits no incoming
    // connection.
    m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(std::max(connections, 0)));

    m_PlayerID = kServerPlayerIndex;
    m_HighestPlayerID = 0;
    // `ResetDisconnected` left the mask at 0, with which `SendStatePass` would skip the views of
    // every group. Group switches made before the server starts are overwritten here.
    m_SendingGlobalMask = kAllNetworkGroups;
    m_ViewIDAllocator.Reset(NetworkViewIDAllocator::kDefaultBatchSize, m_MinimumAllocatableViewIDs, kServerPlayerIndex,
                            -1);
    // The server is the source of id batches, so it allocates its own first batch and feeds it
    // straight back, with no request over the network. `Reset` has to come before this.
    m_ViewIDAllocator.FeedBatchOnServer(m_ViewIDAllocator.AllocateBatch(kServerPlayerIndex));
    m_PeerType = NetworkPeerType::Server;
    NetworkInfo(nullptr, "Running as server. Player ID is 0.");

    // The server runs on without the facilitator; it takes no clients that connect with NAT meanwhile.
    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress) &&
        ResolveFacilitatorAddress("Cannot resolve facilitator address, make sure you are connected to the internet "
                                  "before initializing the server with NAT punchthrough enabled") &&
        !ConnectToFacilitator())
        NetworkError(nullptr, "Failed to connect to NAT facilitator\n");

    if (!m_UseProxy) {
        NotifyAllGameObjects(MessageID::OnServerInitialized, m_PlayerID);
        return ToUnderlying(NetworkStartResult::Ok);
    }
    // The server is up whatever the proxy does; "OnServerInitialized" follows the proxy's answer.
    if (!ResolveProxyAddress() || !ConnectToProxy())
        NetworkError(nullptr, "Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str());
    return ToUnderlying(NetworkStartResult::Ok);
}

int32_t NetworkManager::Connect(const std::string& host, int32_t remotePort, int32_t listenPort,
                                const std::string& password)
{
    Disconnect(kRestartBlockMilliseconds, true);
    if (!StartPeer(kClientPeerLinks, listenPort)) {
        NetworkError(nullptr, "Failed to initialize network connection before connecting.");
        return ToUnderlying(NetworkStartResult::CreateSocketOrThreadFailure);
    }
    // A client takes no links from others, whatever a server run before it allowed.
    m_Peer->SetMaximumIncomingConnections(0);
    return ConnectToHost(host, remotePort, password);
}

// Needs a started peer. There are three routes, and the proxy wins when both it and NAT are on. An
// Ok result means only that a request went out: the peer type stays as it was, and acceptance or
// failure arrives later as a packet in `NetworkUpdate`.
int32_t NetworkManager::ConnectToHost(const std::string& host, int32_t port, const std::string& password)
{
    if (m_UseProxy) {
        // The server itself is named to the proxy once the proxy accepts.
        ResolveProxyAddress();
        // The result of the lookup above can be ignored because `ConnectToProxy` itself answers
        // false when no address is set.
        if (!ConnectToProxy()) {
            NetworkError(nullptr, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return ToUnderlying(NetworkStartResult::CreateSocketOrThreadFailure);
        }
        NetworkInfo(nullptr, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // The first link goes to the proxy, so the server's address and password are stored until
        // that link is up. The direct route below hands both to the kit at once and stores
        // neither.
        m_ServerAddress = NetworkKit::SystemAddress::FromString(host, static_cast<uint16_t>(port));
        if (!password.empty())
            m_ConnectPassword = password;
        NetworkInfo(nullptr, "Running as client. No player ID set yet.");
        return ToUnderlying(NetworkStartResult::Ok);
    }
    if (m_UseNat) {
        // The server is connected to once the facilitator introduced us.
        ResolveFacilitatorAddress("Cannot resolve facilitator address, make sure you are connected to the internet "
                                  "before connecting to a server with NAT punchthrough enabled");
        if (!ConnectToFacilitator()) {
            NetworkError(nullptr, "Failed to connect to NAT facilitator at %s\n",
                         m_FacilitatorAddress.ToString().c_str());
            return ToUnderlying(NetworkStartResult::CreateSocketOrThreadFailure);
        }
        NetworkNotice(nullptr, "Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
        m_ServerAddress = NetworkKit::SystemAddress::FromString(host, static_cast<uint16_t>(port));
        if (!password.empty())
            m_ConnectPassword = password;
        NetworkInfo(nullptr, "Running as client. No player ID set yet.");
        return ToUnderlying(NetworkStartResult::Ok);
    }
    // The range is tested before the cast, because 65537 would otherwise be narrowed to port 1 and
    // the request would go to the wrong place.
    if (port < 0 || port > 0xFFFF ||
        !m_Peer->Connect(host, static_cast<uint16_t>(port), NetworkKit::AsBytes(password))) {
        NetworkError(nullptr, "Failed to connect. This is caused by an incorrect parameters, internal error or too "
                              "many existing connections.");
        return ToUnderlying(NetworkStartResult::IncorrectParameters);
    }
    NetworkInfo(nullptr, "Running as client. No player ID set yet.");
    return ToUnderlying(NetworkStartResult::Ok);
}

void NetworkManager::Disconnect(int32_t blockMilliseconds, bool resetSecurity)
{
    if ((IsServer() || IsClient()) && !m_IsNotifyingDisconnect) {
        // Suppose the generation is 5 and a script calls `Disconnect` from the message. The nested
        // call skips this block because of the flag, shuts the active peer down and moves the
        // generation to 6. Back here 5 differs from 6 and the outer call returns, so the nested
        // call's block time and `resetSecurity` are the ones that count.
        const uint32_t generation = m_LinkGeneration;
        m_IsNotifyingDisconnect = true;
        NotifyAllGameObjects(MessageID::OnDisconnectedFromServer,
                             ToUnderlying(NetworkKit::MessageId::DisconnectionNotification));
        m_IsNotifyingDisconnect = false;
        // A script that disconnected, connected or started a server from the message has done the rest.
        if (generation != m_LinkGeneration)
            return;
    }
    // The engine's manager takes its host off the master server's list while the link is still up.
    if (MasterServerInterface* masterServer = this == FindNetworkManager() ? FindMasterServerInterface() : nullptr) {
        masterServer->UnregisterHost();
        masterServer->ShutdownQueryPeer();
    }
    // Asked before `Shutdown`, while the peer can still be active. Disconnecting an idle peer
    // leaves the generation alone, since no link ended that a handler could be working on.
    if (m_Peer->IsActive())
        ++m_LinkGeneration;
    // Without the lower bound a block time of -1 would turn into 4294967295 milliseconds.
    m_Peer->Shutdown(static_cast<uint32_t>(std::max(blockMilliseconds, 0)));
    if (resetSecurity) {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword({});
    }
    ResetDisconnected();
}

// Clears what belongs to a single link. Settings such as the send rate, NAT, the proxy and
// `m_MaxConnections` are left alone and hold for the next link.
void NetworkManager::ResetDisconnected()
{
    // A packet already copied out belongs to the old link. Clearing the flag keeps the loop in
    // `NetworkUpdate` from dispatching it if the link ends between the two.
    m_HasPacket = false;
    m_Players.clear();
    m_PeerType = NetworkPeerType::Disconnected;
    // A script may have paused the queue during the old link; left paused, the next link would
    // never handle the packets that complete its connection.
    m_MessageQueueRunning = true;
    m_SendingGlobalMask = 0;
    m_LevelPrefix = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = {};
    m_ConnectPassword.clear();
    // With -1 the first pass of the next link is due at once: at 15 passes a second, 1/15 - 1 is
    // below any real time from 0 up.
    m_LastSendTime = -1.0f;
    m_HighestPlayerID = 0;
    m_PlayerID = -1;
    m_UsedScopeIndices.clear();
    m_IsConnectingInternally = false;
    m_PingedAddresses.clear();
    m_RelayPort = 0;
    // Scope indices are handed out afresh on the next link, so a bit that a view kept from this
    // one would stand for a different player.
    for (NetworkView& view : m_AllViews)
        view.ResetInitialStateAndOwner();
}

void NetworkManager::CloseConnection(int32_t playerID, bool sendDisconnectionNotification)
{
    const NetworkKit::SystemAddress address = GetPlayerAddress(playerID);
    if (!address.IsAssigned()) {
        NetworkError(nullptr, "Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(address, sendDisconnectionNotification, 0);
}

// Belongs before `InitializeServer`, which keeps the security layer. A later `Disconnect` with
// `resetSecurity` set, as in `Connect`, turns it off again.
void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive()) {
        NetworkError(nullptr, "You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitializeSecurity();
}

void NetworkManager::NetworkOnApplicationQuit()
{
    // With no input manager there is nothing that could have cancelled the quit, so the shutdown
    // goes ahead.
    if (const InputManager* input = FindManager<InputManager>(); input && !input->GetShouldQuit())
        return;
    Disconnect(kQuitBlockMilliseconds, true);
    // `Disconnect` leaves settings alone, so those from here on are put back by hand, after the
    // link is down. The send rate is not among them and keeps its value.
    SetMinimumAllocatableViewIDs(NetworkViewIDAllocator::kDefaultMinimumAvailable);
    m_MaxConnections = 0;
    ResetNatAndTester();
    StopPingThread();
    m_ProxyAddress = {0, kDefaultProxyPort};
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Settings.

void NetworkManager::SetMinimumAllocatableViewIDs(int32_t count)
{
    // Stored as well as passed on: the allocator takes the new minimum now, and `InitializeServer`
    // hands the stored one to `Reset` when the next server starts.
    m_MinimumAllocatableViewIDs = count;
    m_ViewIDAllocator.SetMinimumAvailable(count);
}

void NetworkManager::SetMaxConnections(int32_t connections)
{
    if (connections == -1) {
        // The limit becomes the number of links already open, which leaves no room for another.
        // With 5 open, the peer's limit is 5 and `m_MaxConnections` 3, the same pair that a
        // request for 3 sets in the other branch.
        const int32_t current = m_Peer->NumberOfConnections();
        m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(current));
        m_MaxConnections = current - kSpareServerLinks;
    } else {
        // The sum is made in 64 bits so that the largest int32_t cannot overflow before the clamp.
        // 70000 gives the peer 65535 and -10 gives 0, while `m_MaxConnections` records the number
        // as asked.
        m_Peer->SetMaximumIncomingConnections(
            static_cast<uint16_t>(std::clamp<int64_t>(int64_t{connections} + kSpareServerLinks, 0, 0xFFFF)));
        m_MaxConnections = connections;
    }
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    // Taking the first bytes of a span requires a count no larger than the span, hence the
    // minimum. The cut counts bytes, not characters, so a long UTF-8 password may end in the
    // middle of one.
    m_Peer->SetIncomingPassword(NetworkKit::AsBytes(password).first(std::min(password.size(), kMaxPasswordBytes)));
}

std::string NetworkManager::GetIncomingPassword() const
{
    return m_Peer->GetIncomingPassword();
}

bool NetworkManager::HasIncomingPassword() const
{
    return !m_Peer->GetIncomingPassword().empty();
}

// Players and groups.

std::vector<int32_t> NetworkManager::GetPlayerIDs() const
{
    std::vector<int32_t> ids;
    ids.reserve(m_Players.size());
    for (const PlayerRecord& player : m_Players)
        ids.push_back(player.playerID);
    return ids;
}

PlayerRecord* NetworkManager::FindPlayerByAddress(const NetworkKit::SystemAddress& address)
{
    const auto found = std::ranges::find(m_Players, address, &PlayerRecord::address);
    return found != m_Players.end() ? &*found : nullptr;
}

PlayerRecord* NetworkManager::FindPlayerByID(int32_t playerID)
{
    const auto found = std::ranges::find(m_Players, playerID, &PlayerRecord::playerID);
    return found != m_Players.end() ? &*found : nullptr;
}

int32_t NetworkManager::GetPlayerIDForAddress(const NetworkKit::SystemAddress& address) const
{
    const auto found = std::ranges::find(m_Players, address, &PlayerRecord::address);
    return found != m_Players.end() ? found->playerID : -1;
}

NetworkKit::SystemAddress NetworkManager::GetPlayerAddress(int32_t playerID) const
{
    const auto found = std::ranges::find(m_Players, playerID, &PlayerRecord::playerID);
    return found != m_Players.end() ? found->address : NetworkKit::SystemAddress{};
}

NetworkKit::SystemAddress NetworkManager::GetPlayerFace(int32_t playerID) const
{
    // Serves the address and port getters alone. `CloseConnection` and `GetLastPing` look the id
    // up in the player table instead. The port in this answer is 0 until the proxy has assigned
    // one.
    if (playerID == kProxiedServerPlayerID && IsServer() && m_UseProxy)
        return {m_ProxyAddress.binaryAddress, m_RelayPort};
    return GetPlayerAddress(playerID);
}

std::string NetworkManager::GetPlayerIPAddress(int32_t playerID) const
{
    const NetworkKit::SystemAddress address = GetPlayerFace(playerID);
    return address.IsAssigned() ? address.ToString(false) : std::string();
}

uint16_t NetworkManager::GetPlayerPort(int32_t playerID) const
{
    const NetworkKit::SystemAddress address = GetPlayerFace(playerID);
    return address.IsAssigned() ? address.port : 0;
}

std::string NetworkManager::GetExternalIP() const
{
    const NetworkKit::SystemAddress address = m_Peer->GetExternalId({});
    return address.IsAssigned() ? address.ToString(false) : std::string();
}

uint16_t NetworkManager::GetExternalPort() const
{
    const NetworkKit::SystemAddress address = m_Peer->GetExternalId({});
    return address.IsAssigned() ? address.port : 0;
}

uint16_t NetworkManager::GetInternalPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalId().port : 0;
}

int32_t NetworkManager::GetLastPing(int32_t playerID) const
{
    const NetworkKit::SystemAddress address = GetPlayerAddress(playerID);
    return address.IsAssigned() ? m_Peer->GetLastPing(address) : -1;
}

NetworkKit::SystemAddress NetworkManager::GetOwnAddress() const
{
    return m_Peer->GetInternalId();
}

// Independent of the players' own masks: switching group 3 off takes the mask from 0xFFFFFFFF to
// 0xFFFFFFF7 and leaves each `sendingMask` untouched, so per-player choices still hold when the
// group comes back on.
void NetworkManager::SetSendingGlobal(int32_t group, bool enabled)
{
    if (enabled)
        m_SendingGlobalMask |= NetworkGroupBit(group);
    else
        m_SendingGlobalMask &= ~NetworkGroupBit(group);
}

bool NetworkManager::IsSendingGroupEnabled(int32_t group) const
{
    return (m_SendingGlobalMask & NetworkGroupBit(group)) != 0;
}

// The switch lives in the player's record and goes with it; a player who reconnects gets a new
// record, which starts with every group enabled.
void NetworkManager::SetSendingSpecific(int32_t playerID, int32_t group, bool enabled)
{
    PlayerRecord* player = FindPlayerByID(playerID);
    if (!player) {
        NetworkError(nullptr, "SetSendingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled) {
        NetworkInfo(nullptr, "Enabling sending group %d for player %d", group, playerID);
        player->sendingMask |= NetworkGroupBit(group);
    } else {
        NetworkInfo(nullptr, "Disabling sending group %d for player %d", group, playerID);
        player->sendingMask &= ~NetworkGroupBit(group);
    }
}

void NetworkManager::SetReceivingEnabled(int32_t playerID, int32_t group, bool enabled)
{
    PlayerRecord* player = FindPlayerByID(playerID);
    if (!player) {
        NetworkError(nullptr, "SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
        player->receivingMask |= NetworkGroupBit(group);
    else
        player->receivingMask &= ~NetworkGroupBit(group);
}

bool NetworkManager::MayReceiveFrom(const NetworkKit::SystemAddress& address, int32_t group)
{
    const PlayerRecord* player = FindPlayerByAddress(address);
    // A sender without a record is refused for every group, so nothing is accepted on its behalf
    // before it has joined or after its record is gone.
    return player && (player->receivingMask & NetworkGroupBit(group)) != 0;
}

bool NetworkManager::MaySendTo(const NetworkKit::SystemAddress& address, int32_t group)
{
    const PlayerRecord* player = FindPlayerByAddress(address);
    if (!player) {
        NetworkInfo(nullptr, "NetworkPlayer instance not found for address %s, probably not connected",
                    address.ToString().c_str());
        return false;
    }
    return (player->sendingMask & NetworkGroupBit(group)) != 0;
}

uint32_t NetworkManager::GetTimestamp() const
{
    return NetworkKit::GetTime();
}

double NetworkManager::GetTime() const
{
    // A double holds every 32-bit millisecond count without loss, which a float stops doing after
    // 16777216 ms, under five hours.
    return GetTimestamp() / 1000.0;
}

// Views.

void NetworkManager::AddSynchronizedView(ListNode<NetworkView>& node)
{
    m_SynchronizedViews.push_back(node);
}

void NetworkManager::AddNonSynchronizedView(ListNode<NetworkView>& node)
{
    m_NonSynchronizedViews.push_back(node);
}

void NetworkManager::AddToAllViews(ListNode<NetworkView>& node)
{
    m_AllViews.push_back(node);
}

// Messages to scripts and logging.

void NetworkManager::NotifyAllGameObjects(MessageID message, int32_t argument)
{
    // This message takes no argument, so the one given is dropped. Either way scripts run before
    // the call returns, so callers must not rely on `PlayerRecord` pointers they looked up
    // earlier.
    if (message == MessageID::OnConnectedToServer)
        SendMessageToAllGameObjects(message);
    else
        SendMessageToAllGameObjects(message, argument);
}

void NetworkManager::Log(int32_t minimumLevel, LogMode mode, const Object* context, const LogFormat& format,
                         va_list arguments) const
{
    // At level 0 errors and warnings pass and `NetworkInfo`, which asks for 1, does not; at -1
    // errors stop too. `NetworkNotice` asks for the lowest int32_t, which no level is below.
    if (m_DebugLevel < minimumLevel)
        return;
    // The text is formatted only once the level lets it through. The source location was captured
    // where the caller's text became a `LogFormat`, so the log points at that call and not at this
    // helper.
    LogMessage(VFormatString(format.text, arguments), mode, context, 0, format.where);
}

void NetworkManager::NetworkError(const Object* context, LogFormat format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(0, LogMode::Error, context, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkWarning(const Object* context, LogFormat format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(0, LogMode::Warning, context, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkInfo(const Object* context, LogFormat format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(1, LogMode::Log, context, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkLog(const Object* context, LogFormat format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(2, LogMode::Log, context, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkNotice(const Object* context, LogFormat format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(std::numeric_limits<int32_t>::min(), LogMode::Log, context, format, arguments);
    va_end(arguments);
}

// The frame.

void NetworkManager::NetworkUpdate()
{
    VORNA_PROFILE("Network.Update", Network);
    // While the queue is paused nothing is taken, and the packets wait in the kit. The first
    // packet is already copied out when the three calls below run; should one of them disconnect,
    // `m_HasPacket` is cleared and the loop does not start.
    m_HasPacket = m_MessageQueueRunning && TakeNextPacket();
    CheckInternalConnectTimeout();
    UpdateConnectionTester();
    StartQueuedPing();
    while (m_HasPacket) {
        const uint32_t generation = m_LinkGeneration;
        const bool goOn = DispatchPacket();
        m_HasPacket = false;
        // What is still queued belongs to a link that a script has since closed or replaced.
        if (!goOn || generation != m_LinkGeneration || !m_MessageQueueRunning)
            break;
        // Taken only after the checks above. Once out of the kit a packet cannot be put back, so
        // taking it earlier would lose it when a handler pauses the queue.
        m_HasPacket = TakeNextPacket();
    }
    // Runs after dispatch, so that the pass sees the players who joined or left in this frame. A
    // paused message queue does not hold it back.
    if (m_Peer->IsActive()) {
        SendStatePass();
        NetworkKit::Sleep(0);
    }
}

bool NetworkManager::TakeNextPacket()
{
    NetworkKit::Packet* packet = m_Peer->ReceiveIgnoreRpc();
    if (!packet)
        return false;
    // Bytes and sender are both copied before the packet goes back to the kit, as its memory may
    // not be read after that. Reusing the one vector avoids an allocation for most packets.
    m_PacketBytes.assign(packet->data, packet->data + packet->length);
    m_PacketSender = packet->systemAddress;
    m_Peer->DeallocatePacket(packet);
    return true;
}

void NetworkManager::SendStatePass()
{
    const float now = static_cast<float>(GetTimeManager().GetRealtime());
    // At a rate of 15 a pass at 10.0 s allows the next one after about 10.067 s. A rate of 0 makes
    // the interval infinite, so no state is sent. With no players the time is not advanced, so the
    // first one to join gets state without waiting out an interval.
    if (!(1.0f / m_Sendrate + m_LastSendTime < now) || m_Players.empty())
        return;
    // A script's state callback may destroy or disable views, so the pass walks a copy of the list.
    m_ViewsInPass.clear();
    for (const NetworkView& view : m_SynchronizedViews)
        m_ViewsInPass.push_back(view.GetInstanceID());
    const NetworkKit::SystemAddress ownAddress = GetOwnAddress();
    for (const int32_t instanceID : m_ViewsInPass) {
        NetworkView* view = dynamic_instanceID_cast<NetworkView*>(instanceID);
        // Checked again for each id because callbacks earlier in the pass may have changed things:
        // a destroyed view comes back null, and a disabled one is no longer attached to a list.
        if (!view || !view->m_ManagerNode.is_attached() || !IsSendingGroupEnabled(view->GetGroup()))
            continue;
        // A server sends every view on, leaving out its owner, while a client sends only the views
        // it owns. The role is asked for each view, so if a callback disconnects in mid-pass,
        // neither branch runs for the rest.
        if (IsServer())
            view->SendStateToAllButOwner();
        else if (IsClient() && view->GetOwnerAddress() == ownAddress)
            view->SendState(m_ServerAddress, false);
    }
    // Set to the current time rather than moved on by one interval, so a long frame is followed by
    // one pass and not by a burst that catches up.
    m_LastSendTime = now;
}

} // namespace Vorna

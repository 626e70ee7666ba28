// The network manager's handling of each received packet, and the connection handshake: the client's init (75), the
// server's answer with the player id and the first view-id batches (73), state updates (71, 72) and the client's
// request to remove buffered RPCs (74).

#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"

#include <algorithm>

namespace Vorna {
namespace {

using NetworkKit::MessageId;
using NetworkKit::PacketPriority;
using NetworkKit::PacketReliability;

// On a client the server is the one player record that HandleSetPlayerID adds, and it takes this
// fixed index instead of one from AllocateScopeIndex.
constexpr int32_t kServerScopeIndex = 0;

uint8_t ToByte(NetworkMessageID id)
{
    return static_cast<uint8_t>(id);
}

/// The id that a packet is dispatched by: its first byte, or the one after a time stamp.
uint8_t GetDispatchID(std::span<const uint8_t> packet)
{
    // The size test has to come first and be strict, so that a byte is there to read after the
    // header. A packet that starts with the Timestamp id but ends with its header falls through to
    // its first byte and reaches DispatchPacket's default case.
    if (packet.size() > NetworkKit::kTimestampHeaderBytes && packet[0] == ToByte(NetworkMessageID::Timestamp))
        return packet[NetworkKit::kTimestampHeaderBytes];
    // Needs a packet of at least one byte; DispatchPacket returns on an empty one before it asks
    // for the id.
    return packet[0];
}

/// The bits of a packet after its id, and after its time stamp when it has one.
size_t GetBodyBitOffset(std::span<const uint8_t> packet)
{
    const bool isTimestamped =
        packet.size() > NetworkKit::kTimestampHeaderBytes && packet[0] == ToByte(NetworkMessageID::Timestamp);
    // Without a time stamp the body starts after one id byte, at bit 8. With one, it starts after
    // the header and the id that follows it, so handlers given this offset needn't know whether
    // the packet was timed.
    return (isTimestamped ? NetworkKit::kTimestampHeaderBytes + 1 : 1) * 8;
}

} // namespace

// Routes the packet held in m_PacketBytes by its dispatch id. Handlers that refuse a packet still
// yield true here, so a malformed message is logged and passed over; false comes from places such
// as OnNewIncomingConnection when it turns a link away.
bool NetworkManager::DispatchPacket()
{
    // The span only views m_PacketBytes, so those bytes must stay in place until the handler
    // returns. The sender is a copy and has no such limit.
    const std::span<const uint8_t> packet(m_PacketBytes);
    const NetworkKit::SystemAddress sender = m_PacketSender;
    if (packet.empty())
        return true;
    // Each message is read from a stream of its own, so that handlers may build and send others meanwhile.
    NetworkKit::BitStream stream(packet.data(), packet.size(), false);

    // This has to run before the switch, because ids such as ConnectionRequestAccepted and
    // ConnectionLost arrive for the master server's link as well as for game links. Without it, a
    // client would take an accepted master server link for its game server and send it a client
    // init. An empty result means the message belongs to the switch below.
    if (const std::optional<bool> goOn = DispatchMasterServerPacket(GetDispatchID(packet), packet, sender))
        return *goOn;
    switch (static_cast<NetworkMessageID>(GetDispatchID(packet))) {
    case NetworkMessageID::RPC:
        // The peer gets the whole packet, id and time stamp included. A returned string is an
        // error text, and it's printed through "%s" so that a percent sign in it isn't read as a
        // format.
        if (const std::optional<std::string> error =
                m_Peer->HandleRpcPacket(packet.data(), static_cast<uint32_t>(packet.size()), sender))
            NetworkError(nullptr, "%s", error->c_str());
        return true;
    case NetworkMessageID::ConnectionRequestAccepted: return OnConnectionAccepted(sender);
    case NetworkMessageID::ConnectionAttemptFailed:
        NetworkError(nullptr, "The connection request to %s failed. Are you sure the server can be connected to?",
                     sender.ToString().c_str());
        NotifyAllGameObjects(MessageID::OnFailedToConnect, ToUnderlying(MessageId::ConnectionAttemptFailed));
        return true;
    case NetworkMessageID::NewIncomingConnection: return OnNewIncomingConnection(sender);
    case NetworkMessageID::NoFreeIncomingConnections:
        OnFailedToConnect(MessageId::NoFreeIncomingConnections,
                          "The system we attempted to connect to is not accepting new connections.");
        return true;
    case NetworkMessageID::DisconnectionNotification:
    case NetworkMessageID::ConnectionLost:
        // A value here means the ended link was dealt with as a service's, so no player is removed
        // and no server loss is announced for it.
        if (const std::optional<bool> goOn = OnServiceConnectionEnded(sender))
            return *goOn;
        OnConnectionEnded(static_cast<MessageId>(GetDispatchID(packet)), sender);
        return true;
    case NetworkMessageID::PublicKeyMismatch:
        OnFailedToConnect(MessageId::RsaPublicKeyMismatch, "We preset an RSA public key which does not match what the "
                                                           "system we connected to is using.");
        return true;
    case NetworkMessageID::ConnectionBanned:
        OnFailedToConnect(MessageId::ConnectionBanned, "We are banned from the system we attempted to connect to.");
        return true;
    case NetworkMessageID::InvalidPassword:
        // Only the logged text differs between the two; scripts get the same InvalidPassword
        // reason either way.
        if (sender == m_ProxyAddress)
            OnFailedToConnect(MessageId::InvalidPassword, "The proxy server is using a password and has refused our "
                                                          "connection because we did not set it correctly.");
        else
            OnFailedToConnect(MessageId::InvalidPassword, "The remote system is using a password and has refused "
                                                          "our connection because we did not set the correct "
                                                          "password.");
        return true;
    case NetworkMessageID::ModifiedPacket:
        NetworkError(nullptr, "A packet has been tampered with in transit.");
        return true;
    case NetworkMessageID::Pong: HandlePong(sender); return true;
    case NetworkMessageID::NatTargetNotConnected:
    case NetworkMessageID::NatTargetConnectionLost: HandleNatFailure(packet, sender); return true;
    case NetworkMessageID::StateUpdate:
    // The stream is handed over from its first bit, unlike in the cases below, because
    // HandleStateUpdate reads the id and the time stamp itself and passes the time on to the view.
    case NetworkMessageID::StateInitial: HandleStateUpdate(stream, sender); return true;
    case NetworkMessageID::SetPlayerID:
        stream.SetReadOffset(GetBodyBitOffset(packet));
        HandleSetPlayerID(stream, sender);
        return true;
    case NetworkMessageID::RemoveRPCs:
        stream.SetReadOffset(GetBodyBitOffset(packet));
        HandleRemoveRPCs(stream, sender);
        return true;
    case NetworkMessageID::ClientInit: {
        stream.SetReadOffset(GetBodyBitOffset(packet));
        uint32_t version = 0;
        if (!stream.Read(version)) {
            NetworkError(nullptr, "Received a client init from %s too short to read. Packet was ignored.",
                         sender.ToString().c_str());
            return true;
        }
        // This init came over the client's own link, so its record is marked as not proxied.
        HandleClientInit(version, sender, false);
        return true;
    }
    case NetworkMessageID::ProxyRelayedMessage: HandleRelayedMessage(packet, sender); return true;
    case NetworkMessageID::ProxyInit:
        stream.SetReadOffset(GetBodyBitOffset(packet));
        HandleProxyReply(stream, sender);
        return true;
    default: NetworkError(nullptr, "Unhandled message %d from %s", packet[0], sender.ToString().c_str()); return true;
    }
}

bool NetworkManager::OnConnectionAccepted(const NetworkKit::SystemAddress& sender)
{
    // A client without NAT may be connected to a facilitator's address as to any server.
    if (m_FacilitatorAddress.binaryAddress != 0 && sender == m_FacilitatorAddress && (IsServer() || m_UseNat))
        return OnFacilitatorAccepted();
    // A server starts no handshake on links it opened: apart from the facilitator and the proxy,
    // an accepted connection needs nothing more here.
    if (IsServer())
        return sender == m_ProxyAddress ? OnProxyAccepted() : true;
    // Through a proxy the direct init below must not go out. HandleSetPlayerID then expects the
    // answer from m_ProxyAddress.
    if (m_UseProxy) {
        SendProxyClientInit();
        return true;
    }
    NetworkKit::BitStream init;
    init.Write(ToByte(NetworkMessageID::ClientInit));
    init.Write(kNetworkProtocolVersion);
    // Remembers whom we're joining while m_PeerType is still Disconnected. HandleSetPlayerID takes
    // a player id only once this is assigned, and OnConnectionEnded uses it to recognise a join
    // that was cut short.
    m_ServerAddress = sender;
    if (!m_Peer->Send(init, PacketPriority::High, PacketReliability::ReliableOrdered, 0, sender, false))
        NetworkError(nullptr, "Failed to send client init to server.");
    NetworkInfo(nullptr, "Connected to %s\n", sender.ToString().c_str());
    return true;
}

// A new link doesn't make a player yet: the record is created in HandleClientInit, once the client
// has sent its init.
bool NetworkManager::OnNewIncomingConnection(const NetworkKit::SystemAddress& sender)
{
    // Asked before the role check, so that a connection belonging to the connection test is
    // neither announced as a client nor closed as unexpected.
    if (OnConnectionTesterReached(sender))
        return false;
    if (IsServer()) {
        NetworkInfo(nullptr, "New connection established (%s)", sender.ToString().c_str());
        return true;
    }
    m_Peer->CloseConnection(sender, true, 0);
    NetworkError(nullptr, "New incoming connection but not a server.");
    return false;
}

// Shared ending for refused connections: logs the text for the user and gives scripts the reason
// id. It leaves the manager's own state as it was.
void NetworkManager::OnFailedToConnect(MessageId reason, const char* message)
{
    NetworkError(nullptr, "%s", message);
    NotifyAllGameObjects(MessageID::OnFailedToConnect, ToUnderlying(reason));
}

void NetworkManager::OnConnectionEnded(MessageId reason, const NetworkKit::SystemAddress& sender)
{
    // A client still waiting for its player id has lost its server as much as a joined one: its scripts would
    // otherwise wait for an answer that cannot come.
    const bool isJoining =
        m_PeerType == NetworkPeerType::Disconnected && m_ServerAddress.IsAssigned() && sender == m_ServerAddress;
    // The proxy is tested before the roles. On a server it would otherwise go to
    // ClientDisconnected as if it were a player, and on a proxied client m_ServerAddress equals
    // the proxy's address after joining, so the loss would pass for a plain server loss.
    if (sender == m_ProxyAddress && (m_UseProxy || IsServer())) {
        OnProxyConnectionEnded(reason, sender);
    } else if (IsServer()) {
        NetworkNotice(nullptr, "A client has disconnected from this server. Player ID %d, IP %s",
                      GetPlayerIDForAddress(sender), sender.ToString().c_str());
        ClientDisconnected(sender);
    } else if (IsClient() || isJoining) {
        NetworkNotice(nullptr, "The server has disconnected from the client. Most likely the server has shut down.");
        ServerDisconnected(reason);
    }
}

// Checks run from cheap to specific: the header is readable, the view exists, the sender is a
// known player whose group is enabled, and the sender may speak for this view. Only then does the
// view read the state, so a refused update changes nothing in it.
void NetworkManager::HandleStateUpdate(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender)
{
    uint8_t id = 0;
    // Stays -1 for an untimed packet, the value NetworkMessageInfo uses for "no time".
    double time = -1.0;
    bool isWhole = stream.Read(id);
    if (isWhole && id == ToByte(NetworkMessageID::Timestamp)) {
        uint32_t milliseconds = 0;
        // The second read replaces the Timestamp id with the real message id, which the cast at
        // the end needs.
        isWhole = stream.Read(milliseconds) && stream.Read(id);
        // Milliseconds become seconds; dividing by a double keeps the fraction, so 2500 gives 2.5.
        time = milliseconds / 1000.0;
    }
    NetworkViewID viewID;
    if (!isWhole || !viewID.Read(stream)) {
        NetworkError(nullptr, "Received a state update from %s too short to read. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (!view) {
        NetworkError(nullptr, "Received state update for view id' %s' but the NetworkView doesn't exist",
                     viewID.ToString().c_str());
        return;
    }
    const PlayerRecord* player = FindPlayerByAddress(sender);
    // An unknown sender is treated like a disabled group. The null test must stay in front, as the
    // mask is read through the pointer.
    if (!player || (player->receivingMask & NetworkGroupBit(view->GetGroup())) == 0) {
        NetworkInfo(nullptr, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (IsServer()) {
        // Only the player whose batch the id came from speaks for the view; scene views are the server's own.
        if (player->playerID != m_ViewIDAllocator.FindOwner(viewID)) {
            NetworkError(nullptr,
                         "State update for view '%s' was received from player %d, who does not own it. Packet was "
                         "ignored.",
                         viewID.ToString().c_str(), player->playerID);
            return;
        }
    } else {
        // On a client, a view with an owner address set counts as this player's own, and its state
        // isn't taken from the network.
        if (view->GetOwnerAddress().binaryAddress != 0) {
            NetworkError(nullptr,
                         "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress) {
            NetworkError(nullptr,
                         "State update was received from someone else than the server. Packet was ignored. Sender "
                         "was %s",
                         sender.ToString().c_str());
            return;
        }
    }
    // The sender's id comes from the record found by address, not from the packet's contents.
    const NetworkMessageInfo info{.timestamp = time, .sender = player->playerID, .viewID = viewID};
    // The stream now stands just behind the view id, where the view's own data begins.
    view->ReceiveState(stream, info, static_cast<NetworkView::StateMessage>(id));
}

// Registers a client and answers it: record first, then the player id with its view-id batches,
// then the buffered RPCs, and the script message last, when the player is already in the table.
void NetworkManager::HandleClientInit(uint32_t version, const NetworkKit::SystemAddress& sender, bool isProxied)
{
    if (!IsServer()) {
        NetworkError(nullptr, "Received a client init from %s, but this is not a server. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    // A second init from a connected player would register a ghost beside it.
    if (FindPlayerByAddress(sender)) {
        NetworkError(nullptr, "Received a second client init from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    // Ids count upwards, so a counter at 4 makes this player 5. Scope indexes differ:
    // ClientDisconnected frees them for another player.
    const int32_t playerID = ++m_HighestPlayerID;
    NetworkLog(nullptr, "Network protocol version %d connected", version);
    PlayerRecord player{
        .playerID = playerID, .scopeIndex = AllocateScopeIndex(), .address = sender, .isProxied = isProxied};
    if (isProxied)
        NetworkInfo(nullptr, "Registering new proxied client %s", sender.ToString().c_str());
    // The table stores a copy. The code below keeps using the local record, which stays valid even
    // if the vector moves its elements.
    m_Players.push_back(player);

    NetworkKit::BitStream message;
    const int32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    // A minimum below one id asks for no batch at all; the count must still match the indexes after it.
    const int32_t batchCount = std::max((m_MinimumAllocatableViewIDs - 1) / batchSize + 1, 0);
    // HandleSetPlayerID reads these fields in exactly this order and width, so a change here needs
    // the same change there.
    message.Write(ToByte(NetworkMessageID::SetPlayerID));
    message.Write(kNetworkProtocolVersion);
    message.Write(m_PlayerID);
    message.Write(playerID);
    message.Write(batchSize);
    message.Write(batchCount);
    for (int32_t i = 0; i < batchCount; ++i)
        message.Write(m_ViewIDAllocator.AllocateBatch(playerID));
    if (SendToPlayer(message.GetBytes(), PacketPriority::High, PacketReliability::ReliableOrdered, player))
        NetworkInfo(nullptr, "Sent initalization to player %d", playerID);
    else
        NetworkError(nullptr, "Failed to send initialization message to new client");

    // Follows the player id message because the client has no record of the server until it has
    // handled that one.
    SendBufferedRPCs(player);
    NotifyAllGameObjects(MessageID::OnPlayerConnected, playerID);
}

void NetworkManager::HandleSetPlayerID(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender)
{
    // Taken once, while connecting, and only from the server this client joined, or the proxy it joined through.
    const NetworkKit::SystemAddress& joined = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    // Success sets m_PeerType to Client, so a repeated message fails the first test and can't
    // reset the allocator under ids already in use.
    if (m_PeerType != NetworkPeerType::Disconnected || !m_ServerAddress.IsAssigned() || sender != joined) {
        NetworkError(nullptr, "Received a player id from %s, which this player did not join. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    uint32_t version = 0;
    int32_t serverID = 0, ownID = 0, batchSize = 0;
    uint32_t batchCount = 0;
    const bool isWhole = stream.Read(version) && stream.Read(serverID) && stream.Read(ownID) &&
                         stream.Read(batchSize) && stream.Read(batchCount);
    // Each batch index takes 32 bits, so the count cannot claim more than the packet holds.
    if (!isWhole || batchSize <= 0 || batchCount > stream.GetNumberOfUnreadBits() / 32) {
        NetworkError(nullptr, "Received a malformed player id message from %s. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    // These reads need no check, since the bound above has shown that the bits are there.
    std::vector<uint32_t> batches(batchCount);
    for (uint32_t& batch : batches)
        stream.Read(batch);

    // Nothing in the manager changes before this point, so a malformed message leaves the client
    // still joining. The reset comes before the batches are fed, as it sets the batch size and the
    // ids they're used with.
    m_ViewIDAllocator.Reset(batchSize, m_MinimumAllocatableViewIDs, serverID, ownID);
    for (const uint32_t batch : batches)
        if (!m_ViewIDAllocator.FeedBatchOnClient(batch))
            NetworkError(nullptr, "Received view id batch %u, whose ids cannot travel. It was ignored.", batch);
    m_PlayerID = ownID;
    // Through a proxy the sender is the proxy, so the server's record carries the proxy's address.
    // Lookups by sender then find the server for everything relayed.
    m_Players.push_back({.playerID = serverID, .scopeIndex = kServerScopeIndex, .address = sender});
    m_PeerType = NetworkPeerType::Client;
    m_SendingGlobalMask = kAllNetworkGroups;
    // HandleStateUpdate compares senders with m_ServerAddress, and from now on the server's
    // messages arrive from the proxy.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;

    // Sent after the ids, the server's record and the peer type are set, so scripts that act on it
    // find a joined client.
    NotifyAllGameObjects(MessageID::OnConnectedToServer, 0);
    NetworkInfo(nullptr, "Set player ID to %d\n", ownID);
}

void NetworkManager::HandleRemoveRPCs(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender)
{
    if (!IsServer() || !FindPlayerByAddress(sender)) {
        NetworkError(nullptr,
                     "Received a request to remove RPCs from %s, which is no player of this server. Packet "
                     "was ignored.",
                     sender.ToString().c_str());
        return;
    }
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!stream.Read(playerID) || !viewID.Read(stream) || !stream.Read(groupMask)) {
        NetworkError(nullptr, "Received a request to remove RPCs from %s too short to read. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    // Reached only when all three fields were read, so a truncated request removes nothing.
    RemoveRPCs(playerID, viewID, groupMask);
}

void NetworkManager::ClientDisconnected(const NetworkKit::SystemAddress& address)
{
    PlayerRecord* player = FindPlayerByAddress(address);
    if (!player) {
        NetworkError(nullptr, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Copied before scripts run, because the pointer into m_Players may no longer be valid
    // afterwards.
    const int32_t playerID = player->playerID;
    const uint32_t generation = m_LinkGeneration;
    // The record is only marked here and stays in the table during the message, so scripts can
    // still look up the player who is leaving.
    player->isDisconnected = true;
    NotifyAllGameObjects(MessageID::OnPlayerDisconnected, playerID);
    // A changed generation means a script ended or replaced the link, and the table and scope
    // indexes now belong to the new state.
    if (generation != m_LinkGeneration)
        return;
    // The scripts may have changed the table meanwhile.
    const auto left = std::ranges::find(m_Players, playerID, &PlayerRecord::playerID);
    if (left == m_Players.end())
        return;
    // Read before the erase, which invalidates the iterator.
    const int32_t scopeIndex = left->scopeIndex;
    m_Players.erase(left);
    // The sign is tested before the cast, since -1 would turn into a huge index. Clearing the slot
    // lets a later player take it.
    if (scopeIndex >= 0 && static_cast<size_t>(scopeIndex) < m_UsedScopeIndices.size())
        m_UsedScopeIndices[static_cast<size_t>(scopeIndex)] = false;
}

// Also serves a client that lost its server before getting a player id. Scripts are told first,
// while the player table is still filled, and the state is cleared afterwards.
void NetworkManager::ServerDisconnected(MessageId reason)
{
    const uint32_t generation = m_LinkGeneration;
    // True only while the scripts are handling the message, and lowered before the generation
    // check so that the early return can't leave it set.
    m_IsNotifyingDisconnect = true;
    NotifyAllGameObjects(MessageID::OnDisconnectedFromServer, ToUnderlying(reason));
    m_IsNotifyingDisconnect = false;
    // A script that disconnected or connected again from the message owns the state now.
    if (generation != m_LinkGeneration)
        return;
    m_PeerType = NetworkPeerType::Disconnected;
    m_Players.clear();
}

} // namespace Vorna

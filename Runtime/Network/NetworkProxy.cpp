// The proxy relay and the address race of the network manager.
//
// A server behind a proxy asks it for a relay port (80) and is then reached at the proxy's address on that port; the
// proxy carries each client's messages in as 79 with the client's address, and the server answers through the proxy
// after a 78 header that names the client. A client behind a proxy names its server in 76 and sends everything to
// the proxy marked 77; once it has its player id, the proxy stands for its server.
//
// A server known by several addresses is joined at the first one that answers an unconnected ping.

#include "Runtime/Network/NetworkManager.h"

#include <ctime>

namespace Vorna {
namespace {

using NetworkKit::MessageId;
using NetworkKit::PacketPriority;
using NetworkKit::PacketReliability;
using NetworkKit::SystemAddress;

/// Where the proxy is looked up when a game names no address. Empty: nothing goes out unless a game names a proxy.
constexpr const char* kDefaultProxyHost = "";
constexpr uint32_t kProxyInitRequest = 1;
constexpr uint32_t kProxyClientInitVersion = 1;
constexpr uint32_t kProxyClientInitTrailer = 1;
/// 79, then the source: its IPv4 address and port.
constexpr uint8_t kRelayHeaderBytes = 7;
constexpr int64_t kInternalConnectSeconds = 5;
constexpr int32_t kInternalConnectFailed = -5;

uint8_t ToByte(NetworkMessageID id)
{
    return static_cast<uint8_t>(id);
}

void WriteAddress(NetworkKit::BitStream& stream, const SystemAddress& address)
{
    stream.Write(address.binaryAddress);
    stream.Write(address.port);
}

bool ReadAddress(NetworkKit::BitStream& stream, SystemAddress& address)
{
    return stream.Read(address.binaryAddress) && stream.Read(address.port);
}

int64_t SecondsSinceEpoch()
{
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace

// Settings.

std::string NetworkManager::GetProxyIP() const
{
    return m_ProxyAddress.ToString(false);
}

void NetworkManager::SetProxyIP(const std::string& ip)
{
    const SystemAddress parsed = SystemAddress::FromString(ip, m_ProxyAddress.port);
    m_ProxyAddress.binaryAddress = parsed.IsAssigned() ? parsed.binaryAddress : 0;
}

bool NetworkManager::ResolveProxyAddress()
{
    if (m_ProxyAddress.binaryAddress != 0)
        return true;
    const std::optional<std::string> dotted =
        std::string_view(kDefaultProxyHost).empty() ? std::nullopt : NetworkKit::LookupHostName(kDefaultProxyHost);
    if (!dotted) {
        NetworkError(nullptr, "Cannot resolve proxy address, make sure you are connected to the internet before "
                              "connecting to a server.");
        return false;
    }
    SetProxyIP(*dotted);
    return true;
}

bool NetworkManager::ConnectToProxy()
{
    // An address left unset by a failed lookup would reach this machine.
    return m_ProxyAddress.binaryAddress != 0 &&
           m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, NetworkKit::AsBytes(m_ProxyPassword));
}

void NetworkManager::ConvertRelayedTimestamps()
{
    // The proxy passes on the time of the message it carries in its own clock; the kit makes it ours.
    const NetworkKit::RelayForm relayed{ToByte(NetworkMessageID::ProxyRelayedMessage), kRelayHeaderBytes};
    m_Peer->SetRelayForms({&relayed, 1});
}

// Sending through the proxy.

bool NetworkManager::SendToPlayer(std::span<const uint8_t> message, PacketPriority priority,
                                  PacketReliability reliability, const PlayerRecord& player)
{
    if (!player.isProxied)
        return m_Peer->Send(message, priority, reliability, 0, player.address, false);
    return SendThroughProxy(message, priority, reliability, player.address);
}

bool NetworkManager::SendThroughProxy(std::span<const uint8_t> message, PacketPriority priority,
                                      PacketReliability reliability, const SystemAddress& player)
{
    NetworkKit::BitStream relayed;
    relayed.Write(ToByte(NetworkMessageID::ProxyRelayToClient));
    WriteAddress(relayed, player);
    relayed.WriteBytes(message.data(), message.size());
    return m_Peer->Send(relayed, priority, reliability, 0, m_ProxyAddress, false);
}

bool NetworkManager::SendToServer(NetworkKit::BitStream& message, PacketPriority priority,
                                  PacketReliability reliability)
{
    if (!IsClientThroughProxy())
        return m_Peer->Send(message, priority, reliability, 0, m_ServerAddress, false);
    NetworkKit::BitStream relayed;
    relayed.Write(ToByte(NetworkMessageID::ProxyRelayToServer));
    relayed.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    return m_Peer->Send(relayed, priority, reliability, 0, m_ServerAddress, false);
}

// Handshakes with the proxy.

bool NetworkManager::OnProxyAccepted()
{
    if (!m_UseProxy) {
        NetworkError(nullptr, "Connected to proxy server but proxy support not enabled.");
        return false;
    }
    NetworkKit::BitStream request;
    request.Write(ToByte(NetworkMessageID::ProxyInit));
    request.Write(kProxyInitRequest);
    if (m_Peer->Send(request, PacketPriority::High, PacketReliability::ReliableOrdered, 0, m_ProxyAddress, false))
        NetworkInfo(nullptr, "Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
    else
        NetworkError(nullptr, "Failed to send server init to proxy server.");
    return true;
}

void NetworkManager::SendProxyClientInit()
{
    // The password travels to the proxy, which joins the server with it; a secured link hides it.
    NetworkKit::BitStream init;
    init.Write(ToByte(NetworkMessageID::ProxyClientInit));
    init.Write(kProxyClientInitVersion);
    WriteAddress(init, m_ServerAddress);
    init.Write(!m_ConnectPassword.empty());
    if (!m_ConnectPassword.empty()) {
        init.Write(static_cast<uint32_t>(m_ConnectPassword.size()));
        init.WriteBytes(reinterpret_cast<const uint8_t*>(m_ConnectPassword.data()), m_ConnectPassword.size());
    }
    init.Write(m_UseNat);
    init.Write(kProxyClientInitTrailer);
    NetworkInfo(nullptr, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    if (!m_Peer->Send(init, PacketPriority::High, PacketReliability::ReliableOrdered, 0, m_ProxyAddress, false))
        NetworkError(nullptr, "Failed to send client init to server.");
    NetworkInfo(nullptr, "Connected to %s\n", m_ProxyAddress.ToString().c_str());
}

void NetworkManager::HandleProxyReply(NetworkKit::BitStream& stream, const SystemAddress& sender)
{
    // Only the proxy that this server asked may give it a relay port.
    if (!IsServer() || !m_UseProxy || sender != m_ProxyAddress) {
        NetworkError(nullptr,
                     "Received a relay port from %s, which is not the proxy of this server. Packet was "
                     "ignored.",
                     sender.ToString().c_str());
        return;
    }
    uint32_t version = 0;
    uint16_t port = 0;
    if (!stream.Read(version) || !stream.Read(port)) {
        NetworkError(nullptr, "Received a proxy reply from %s too short to read. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    NetworkLog(nullptr, "Proxy version %d", version);
    if (port != 0) {
        m_RelayPort = port;
        NetworkLog(nullptr, "Successfully initialized relay service from proxy server. Using port %u.", port);
        NotifyAllGameObjects(MessageID::OnServerInitialized, kProxiedServerPlayerID);
    } else {
        NetworkLog(nullptr, "Failed to initialize relay service from proxy server. No available ports reported.");
        NotifyAllGameObjects(MessageID::OnServerInitialized, -1);
    }
}

// Relayed messages.

bool NetworkManager::IsRelayAccepted(const SystemAddress& sender, const SystemAddress& source, uint8_t relayedID)
{
    if (!IsServer())
        return false;
    if (m_UseProxy) {
        if (sender != m_ProxyAddress)
            return false;
    } else {
        // A client may bring a proxy of its own: a system that connected here and is no player.
        if (FindPlayerByAddress(sender))
            return false;
        const bool isAnotherRelayInUse = std::ranges::any_of(
            m_Players, [&](const PlayerRecord& player) { return player.isProxied && m_ProxyAddress != sender; });
        if (isAnotherRelayInUse)
            return false;
    }
    // A new client introduces itself; everything else speaks for a client that this relay brought.
    if (relayedID == ToByte(NetworkMessageID::ClientInit))
        return FindPlayerByAddress(source) == nullptr;
    const PlayerRecord* player = FindPlayerByAddress(source);
    return player && player->isProxied;
}

void NetworkManager::HandleRelayedMessage(std::span<const uint8_t> packet, const SystemAddress& sender)
{
    // The relayed id follows the header, or the time stamp after it.
    const bool isWhole =
        packet.size() > kRelayHeaderBytes && (packet[kRelayHeaderBytes] != ToByte(NetworkMessageID::Timestamp) ||
                                              packet.size() > kRelayHeaderBytes + NetworkKit::kTimestampHeaderBytes);
    if (!isWhole) {
        NetworkError(nullptr, "Received a relayed message from %s too short to read. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    NetworkKit::BitStream stream(packet.data(), packet.size(), false);
    stream.IgnoreBits(8);
    SystemAddress source;
    ReadAddress(stream, source);
    const size_t relayedIDIndex = packet[kRelayHeaderBytes] == ToByte(NetworkMessageID::Timestamp)
                                      ? kRelayHeaderBytes + NetworkKit::kTimestampHeaderBytes
                                      : kRelayHeaderBytes;
    const uint8_t relayedID = packet[relayedIDIndex];
    const size_t relayedBodyBits = (relayedIDIndex + 1) * 8;
    if (!IsRelayAccepted(sender, source, relayedID)) {
        NetworkError(nullptr,
                     "Received a relayed message %d for %s from %s, which is not its proxy. Packet was "
                     "ignored.",
                     relayedID, source.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    m_ProxyAddress = sender;

    switch (static_cast<NetworkMessageID>(relayedID)) {
    case NetworkMessageID::RPC:
        if (const std::optional<std::string> error = m_Peer->HandleRpcPacket(
                packet.data() + kRelayHeaderBytes, static_cast<uint32_t>(packet.size() - kRelayHeaderBytes), source))
            NetworkError(nullptr, "Error receiving proxy RPC: %s", error->c_str());
        return;
    case NetworkMessageID::DisconnectionNotification:
        NetworkInfo(nullptr, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                    GetPlayerIDForAddress(source), source.ToString().c_str());
        ClientDisconnected(source);
        return;
    case NetworkMessageID::StateUpdate:
    case NetworkMessageID::StateInitial:
        NetworkLog(nullptr, "State update from client %s, through proxy", source.ToString().c_str());
        HandleStateUpdate(stream, source);
        return;
    case NetworkMessageID::RemoveRPCs:
        stream.SetReadOffset(relayedBodyBits);
        HandleRemoveRPCs(stream, source);
        return;
    case NetworkMessageID::ClientInit: {
        stream.SetReadOffset(relayedBodyBits);
        uint32_t version = 0;
        if (!stream.Read(version)) {
            NetworkError(nullptr, "Received a client init from %s too short to read. Packet was ignored.",
                         source.ToString().c_str());
            return;
        }
        NetworkLog(nullptr, "Proxy version %d", version);
        HandleClientInit(version, source, true);
        return;
    }
    default:
        NetworkError(nullptr, "Unhandled relayed message %d from %s", relayedID, sender.ToString().c_str());
        return;
    }
}

void NetworkManager::OnProxyConnectionEnded(MessageId reason, const SystemAddress& sender)
{
    NetworkLog(nullptr, "Lost connection to proxy server at %s", sender.ToString().c_str());
    if (IsServer()) {
        // The proxied players were reached only through it.
        std::vector<SystemAddress> proxied;
        for (const PlayerRecord& player : m_Players)
            if (player.isProxied)
                proxied.push_back(player.address);
        const uint32_t generation = m_LinkGeneration;
        for (const SystemAddress& address : proxied) {
            ClientDisconnected(address);
            if (generation != m_LinkGeneration)
                return;
        }
        m_RelayPort = 0;
        return;
    }
    // A client behind the proxy has lost its server with it, joined or still joining.
    if (IsClient() || m_ServerAddress.IsAssigned())
        ServerDisconnected(reason);
}

// The address race.

int32_t NetworkManager::Connect(const std::vector<std::string>& hosts, int32_t remotePort, int32_t listenPort,
                                const std::string& password)
{
    if (hosts.size() == 1)
        return Connect(hosts.front(), remotePort, listenPort, password);
    if (hosts.empty()) {
        NetworkError(nullptr, "Empty host IP list given in Connect\n");
        return ToUnderlying(NetworkStartResult::EmptyConnectTarget);
    }
    if (!password.empty())
        m_ConnectPassword = password;
    for (const std::string& host : hosts) {
        if (host.empty())
            continue;
        if (!m_Peer->IsActive() && !StartPeer(kClientPeerLinks, listenPort)) {
            NetworkError(nullptr, "Failed to initialize network connection before connecting.");
            return ToUnderlying(NetworkStartResult::CreateSocketOrThreadFailure);
        }
        if (remotePort < 0 || remotePort > 0xFFFF)
            continue;
        // Only a pinged address may answer, so the answer is looked up as the kit will see it.
        if (const std::optional<std::string> dotted = NetworkKit::LookupHostName(host))
            m_PingedAddresses.push_back(SystemAddress::FromString(*dotted, static_cast<uint16_t>(remotePort)));
        m_Peer->Ping(host, static_cast<uint16_t>(remotePort), true);
    }
    m_IsConnectingInternally = true;
    m_InternalConnectStart = SecondsSinceEpoch();
    return ToUnderlying(NetworkStartResult::Ok);
}

void NetworkManager::HandlePong(const SystemAddress& sender)
{
    NetworkNotice(nullptr, "Received pong from %s", sender.ToString().c_str());
    if (!m_IsConnectingInternally)
        return;
    if (std::ranges::find(m_PingedAddresses, sender) == m_PingedAddresses.end()) {
        NetworkError(nullptr, "Received a pong from %s, which was not pinged. It was ignored.",
                     sender.ToString().c_str());
        return;
    }
    m_IsConnectingInternally = false;
    m_PingedAddresses.clear();
    ConnectToHost(sender.ToString(false), sender.port, m_ConnectPassword);
}

void NetworkManager::CheckInternalConnectTimeout()
{
    if (!m_IsConnectingInternally || SecondsSinceEpoch() - m_InternalConnectStart <= kInternalConnectSeconds)
        return;
    NetworkError(nullptr, "Unable to connect internally to NAT target(s), no response.");
    m_IsConnectingInternally = false;
    m_PingedAddresses.clear();
    NotifyAllGameObjects(MessageID::OnFailedToConnect, kInternalConnectFailed);
}

} // namespace Vorna

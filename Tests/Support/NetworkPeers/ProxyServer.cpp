#include "Tests/Support/NetworkPeers/ProxyServer.h"

#include "Tests/Support/NetworkPeers/LoopbackPeer.h"

#include <algorithm>
#include <cstdio>

namespace Vorna {
namespace {

using NetworkKit::Packet;
using NetworkKit::PacketPriority;
using NetworkKit::PacketReliability;
using NetworkKit::SystemAddress;

// The ids of the wire format.
constexpr uint8_t kAccepted = 13;
constexpr uint8_t kDisconnected = 18;
constexpr uint8_t kLost = 19;
constexpr uint8_t kClientInit = 75;
constexpr uint8_t kProxyClientInit = 76;
constexpr uint8_t kRelayToServer = 77;
constexpr uint8_t kRelayToClient = 78;
constexpr uint8_t kRelayed = 79;
constexpr uint8_t kRelayService = 80;
constexpr uint32_t kProxyVersion = 1;
constexpr uint16_t kMaximumLinks = 32;

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

/// A request that does not match the wire format is dropped, with a line for the test's log.
void Reject(const char* what, const SystemAddress& sender)
{
    std::fprintf(stderr, "proxy: dropped %s from %s\n", what, sender.ToString().c_str());
}

bool Send(NetworkKit::Peer& peer, const SystemAddress& target, std::span<const uint8_t> bytes)
{
    return peer.Send(bytes, PacketPriority::High, PacketReliability::ReliableOrdered, 0, target, false);
}

} // namespace

ProxyServer::ProxyServer(uint16_t port, uint16_t relayPort, std::string password) : m_RelayPortWanted(relayPort)
{
    // What it carries on keeps its time in the sender's clock until each hop's kit turns it into its own.
    const NetworkKit::RelayForm forms[] = {{kRelayToServer, 1}, {kRelayToClient, 1 + kWireAddressBytes}};
    m_Front.SetRelayForms(forms);
    StartOnLoopback(m_Front, kMaximumLinks, port);
    m_Front.SetIncomingPassword(NetworkKit::AsBytes(password));
}

ProxyServer::~ProxyServer()
{
    m_Relay.Shutdown(0);
    m_Front.Shutdown(0);
}

uint16_t ProxyServer::GetRelayPort() const
{
    return m_Relay.IsActive() ? m_Relay.GetInternalId().port : 0;
}

void ProxyServer::Poll()
{
    while (Packet* packet = m_Front.ReceiveIgnoreRpc()) {
        if (packet->length > 0)
            OnFront(*packet);
        m_Front.DeallocatePacket(packet);
    }
    while (m_Relay.IsActive()) {
        Packet* packet = m_Relay.ReceiveIgnoreRpc();
        if (!packet)
            break;
        if (packet->length > 0)
            OnRelayPort(*packet);
        m_Relay.DeallocatePacket(packet);
    }
}

void ProxyServer::OnFront(const Packet& packet)
{
    const SystemAddress sender = packet.systemAddress;
    switch (packet.data[0]) {
    case kAccepted: {
        // A server that a client named: what waited for it goes out now.
        std::vector<Waiting> ready;
        std::erase_if(m_Waiting, [&](Waiting& waiting) {
            if (waiting.server != sender)
                return false;
            ready.push_back(std::move(waiting));
            return true;
        });
        for (const Waiting& waiting : ready)
            Send(m_Front, sender, waiting.message);
        return;
    }
    case kDisconnected:
    case kLost: OnLinkEnded(sender); return;
    case kRelayService: {
        // 80, u32 1.
        NetworkKit::BitStream stream(packet.data, packet.length, false);
        uint8_t id = 0;
        uint32_t request = 0;
        if (!stream.Read(id) || !stream.Read(request) || request != 1 || stream.GetNumberOfUnreadBits() != 0)
            return Reject("a malformed relay request", sender);
        GrantRelayPort(sender);
        return;
    }
    case kProxyClientInit: OnClientNamesServer(sender, packet.data, packet.length); return;
    case kRelayToServer:
        if (const Client* client = FindClient(sender))
            Relay(*client, packet.data + 1, packet.length - 1);
        return;
    case kRelayToClient: OnServerReply(packet.data, packet.length); return;
    default: return;
    }
}

void ProxyServer::OnRelayPort(const Packet& packet)
{
    const SystemAddress sender = packet.systemAddress;
    const uint8_t id = packet.data[0];
    if (id == kDisconnected || id == kLost) {
        OnLinkEnded(sender);
        return;
    }
    if (id == kAccepted || !m_RelayedServer.IsAssigned())
        return;
    Client* client = FindClient(sender);
    if (!client) {
        // A plain client of the relayed server introduces itself on the relay port; links alone carry nothing.
        if (id != kClientInit)
            return;
        client = &m_Clients.emplace_back(Client{sender, m_RelayedServer, true});
    }
    Relay(*client, packet.data, packet.length);
}

void ProxyServer::GrantRelayPort(const SystemAddress& server)
{
    uint16_t port = 0;
    if (m_IsGranting) {
        if (!m_Relay.IsActive()) {
            StartOnLoopback(m_Relay, kMaximumLinks, m_RelayPortWanted);
        }
        port = GetRelayPort();
        m_RelayedServer = server;
    }
    std::vector<uint8_t> reply{kRelayService};
    AppendU32(reply, kProxyVersion);
    reply.push_back(static_cast<uint8_t>(port));
    reply.push_back(static_cast<uint8_t>(port >> 8));
    Send(m_Front, server, reply);
}

void ProxyServer::OnClientNamesServer(const SystemAddress& client, const uint8_t* data, size_t length)
{
    // 76, u32 1, the server's address, a has-password bit, when set u32 length and the bytes, a NAT bit, u32 1.
    NetworkKit::BitStream stream(data, length, false);
    uint8_t id = 0;
    uint32_t version = 0;
    SystemAddress server;
    bool hasPassword = false;
    std::string password;
    if (!stream.Read(id) || !stream.Read(version) || version != 1 || !stream.Read(server.binaryAddress) ||
        !stream.Read(server.port) || !stream.Read(hasPassword))
        return Reject("a client init with a malformed head", client);
    if (hasPassword) {
        uint32_t size = 0;
        if (!stream.Read(size) || size > stream.GetNumberOfUnreadBits() / 8)
            return Reject("a client init with a cut password", client);
        password.resize(size);
        stream.ReadBytes(password.data(), size);
    }
    bool useNat = false;
    uint32_t trailer = 0;
    // Only the last byte's padding may follow.
    if (!stream.Read(useNat) || !stream.Read(trailer) || trailer != 1 || stream.GetNumberOfUnreadBits() >= 8)
        return Reject("a client init with a malformed tail", client);
    if (FindClient(client))
        return;
    m_Clients.push_back({client, server, false});

    std::vector<uint8_t> init{kRelayed};
    AppendWireAddress(init, client);
    init.push_back(kClientInit);
    AppendU32(init, kProxyVersion);
    if (m_Front.IsConnected(server)) {
        Send(m_Front, server, init);
        return;
    }
    const bool isJoining =
        std::ranges::any_of(m_Waiting, [&](const Waiting& waiting) { return waiting.server == server; });
    m_Waiting.push_back({server, std::move(init)});
    if (!isJoining)
        m_Front.Connect(server.ToString(false), server.port, NetworkKit::AsBytes(password));
}

void ProxyServer::OnServerReply(const uint8_t* data, size_t length)
{
    const std::optional<SystemAddress> target = ReadWireAddress({data, length}, 1);
    if (!target)
        return;
    const Client* client = FindClient(*target);
    if (!client)
        return;
    const std::span<const uint8_t> message(data + 1 + kWireAddressBytes, length - 1 - kWireAddressBytes);
    Send(client->isOnRelayPort ? m_Relay : m_Front, *target, message);
}

void ProxyServer::OnLinkEnded(const SystemAddress& address)
{
    if (const Client* client = FindClient(address)) {
        const uint8_t lost[] = {kDisconnected};
        Relay(*client, lost, sizeof lost);
        std::erase_if(m_Clients, [&](const Client& other) { return other.address == address; });
        return;
    }
    // A server gone takes its clients with it.
    std::erase_if(m_Clients, [&](const Client& client) { return client.server == address; });
    std::erase_if(m_Waiting, [&](const Waiting& waiting) { return waiting.server == address; });
    if (address == m_RelayedServer)
        m_RelayedServer = {};
}

void ProxyServer::Relay(const Client& client, const uint8_t* message, size_t length)
{
    std::vector<uint8_t> relayed{kRelayed};
    AppendWireAddress(relayed, client.address);
    relayed.insert(relayed.end(), message, message + length);
    SendTo(client.server, std::move(relayed));
}

void ProxyServer::SendTo(const SystemAddress& server, std::vector<uint8_t> message)
{
    if (m_Front.IsConnected(server))
        Send(m_Front, server, message);
    else if (std::ranges::any_of(m_Waiting, [&](const Waiting& waiting) { return waiting.server == server; }))
        m_Waiting.push_back({server, std::move(message)});
}

ProxyServer::Client* ProxyServer::FindClient(const SystemAddress& address)
{
    const auto found = std::ranges::find(m_Clients, address, &Client::address);
    return found != m_Clients.end() ? &*found : nullptr;
}

} // namespace Vorna

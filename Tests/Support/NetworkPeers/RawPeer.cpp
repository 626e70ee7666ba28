#include "Tests/Support/NetworkPeers/RawPeer.h"

#include "Tests/Support/NetworkPeers/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Vorna {

using namespace NetworkKit;

RawPeer::RawPeer(uint16_t maximumPeers, bool secured)
{
    if (secured)
        m_Peer.InitializeSecurity();
    StartOnLoopback(m_Peer, maximumPeers);
}

SystemAddress RawPeer::LoopbackAddress(uint16_t port) const
{
    return SystemAddress::FromString("127.0.0.1", port);
}

uint8_t RawPeer::Connect(uint16_t port, std::string_view password)
{
    const auto bytes = NetworkKit::AsBytes(password);
    if (!m_Peer.Connect("127.0.0.1", port, bytes))
        return 0;
    const auto settled = WaitFor([&](const Received& packet) {
        const uint8_t id = packet.Id();
        return packet.sender.port == port &&
               (id == uint8_t(MessageId::ConnectionRequestAccepted) ||
                id == uint8_t(MessageId::ConnectionAttemptFailed) ||
                id == uint8_t(MessageId::NoFreeIncomingConnections) || id == uint8_t(MessageId::InvalidPassword));
    });
    return settled ? settled->Id() : 0;
}

bool RawPeer::Send(std::span<const uint8_t> bytes, SystemAddress target, PacketReliability reliability)
{
    return m_Peer.Send(bytes, PacketPriority::High, reliability, 0, target, false);
}

void RawPeer::SendDatagram(uint16_t port, std::span<const uint8_t> bytes)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(socket);
}

std::optional<RawPeer::Received> RawPeer::WaitFor(const std::function<bool(const Received&)>& accept,
                                                  std::chrono::milliseconds timeout)
{
    for (auto kept = m_Others.begin(); kept != m_Others.end(); ++kept) {
        if (accept(*kept)) {
            Received found = std::move(*kept);
            m_Others.erase(kept);
            return found;
        }
    }
    // What has arrived is looked at even when the time is up.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Packet* packet = m_Peer.ReceiveIgnoreRpc();
        if (packet == nullptr) {
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        Received received{packet->systemAddress, {packet->data, packet->data + packet->length}};
        m_Peer.DeallocatePacket(packet);
        if (accept(received))
            return received;
        m_Others.push_back(std::move(received));
    }
    return std::nullopt;
}

std::optional<RawPeer::Received> RawPeer::WaitForId(uint8_t id, std::chrono::milliseconds timeout)
{
    return WaitFor([id](const Received& packet) { return packet.Id() == id; }, timeout);
}

std::vector<RawPeer::Received> RawPeer::TakeOthers()
{
    Drain();
    return std::exchange(m_Others, {});
}

void RawPeer::Drain()
{
    while (Packet* packet = m_Peer.ReceiveIgnoreRpc()) {
        m_Others.push_back({packet->systemAddress, {packet->data, packet->data + packet->length}});
        m_Peer.DeallocatePacket(packet);
    }
}

} // namespace Vorna

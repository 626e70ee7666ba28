#include "Tests/Support/NetworkPeers/Facilitator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vorna {

using namespace NetworkKit;

namespace {

constexpr uint8_t kRequest = 57;
constexpr uint8_t kPunch = 58;
constexpr uint8_t kPunched = 59;
constexpr uint8_t kConnectNow = 60;
constexpr uint8_t kTargetNotConnected = 61;
constexpr uint8_t kTargetLost = 62;

void AppendAddress(std::vector<uint8_t>& message, SystemAddress address)
{
    const auto* ip = reinterpret_cast<const uint8_t*>(&address.binaryAddress);
    message.insert(message.end(), ip, ip + 4);
    message.push_back(static_cast<uint8_t>(address.port & 0xFF));
    message.push_back(static_cast<uint8_t>(address.port >> 8));
}

std::vector<uint8_t> Message(uint8_t id, SystemAddress address)
{
    std::vector<uint8_t> message{id};
    AppendAddress(message, address);
    return message;
}

std::optional<SystemAddress> AddressAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    if (bytes.size() < offset + 6)
        return std::nullopt;
    SystemAddress address;
    std::memcpy(&address.binaryAddress, &bytes[offset], 4);
    address.port = static_cast<uint16_t>(bytes[offset + 4] | bytes[offset + 5] << 8);
    return address;
}

} // namespace

Facilitator::Facilitator(uint16_t port)
{
    m_Peer.Startup(16, 1, SocketDescriptor{port, "127.0.0.1"});
    m_Peer.SetMaximumIncomingConnections(16);
    m_SilentSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(m_SilentSocket, reinterpret_cast<const sockaddr*>(&address), length);
    getsockname(m_SilentSocket, reinterpret_cast<sockaddr*>(&address), &length);
    m_SilentPort = ntohs(address.sin_port);
}

Facilitator::~Facilitator()
{
    m_Peer.Shutdown(100);
    close(m_SilentSocket);
}

void Facilitator::Poll(std::vector<std::vector<uint8_t>>* other)
{
    while (Packet* packet = m_Peer.Receive()) {
        const std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
        const SystemAddress sender = packet->systemAddress;
        m_Peer.DeallocatePacket(packet);
        const uint8_t id = bytes.empty() ? 0 : bytes[0];
        if (id == kRequest && AddressAt(bytes, 1))
            OnRequest(sender, *AddressAt(bytes, 1));
        else if (id == kPunched && AddressAt(bytes, 1))
            OnPunched(sender, *AddressAt(bytes, 1));
        else {
            if (id == uint8_t(MessageId::DisconnectionNotification) || id == uint8_t(MessageId::ConnectionLost))
                OnLeft(sender);
            if (other)
                other->push_back(bytes);
        }
    }
}

void Facilitator::Send(const std::vector<uint8_t>& message, SystemAddress to)
{
    m_Peer.Send(message, PacketPriority::High, PacketReliability::ReliableOrdered, 0, to, false);
}

void Facilitator::OnRequest(SystemAddress connecting, SystemAddress target)
{
    if (!m_Peer.IsConnected(target)) {
        Send(Message(kTargetNotConnected, target), connecting);
        return;
    }
    m_Requests.push_back({connecting, target});
    if (m_Mode != Mode::Hold)
        Send(Message(kPunch, connecting), target);
}

void Facilitator::OnPunched(SystemAddress target, SystemAddress connecting)
{
    const auto found = std::ranges::find_if(m_Requests, [&](const Request& request) {
        return request.connecting == connecting && request.target == target;
    });
    if (found == m_Requests.end())
        return;
    m_Requests.erase(found);
    std::vector<uint8_t> message = Message(kConnectNow, target);
    const SystemAddress connectTo =
        m_Mode == Mode::FailPunch ? SystemAddress::FromString("127.0.0.1", m_SilentPort) : target;
    AppendAddress(message, connectTo);
    Send(message, connecting);
}

void Facilitator::OnLeft(SystemAddress system)
{
    std::erase_if(m_Requests, [&](const Request& request) {
        if (request.target == system)
            Send(Message(kTargetLost, system), request.connecting);
        return request.target == system || request.connecting == system;
    });
}

} // namespace Vorna

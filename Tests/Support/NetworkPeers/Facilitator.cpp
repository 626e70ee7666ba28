/*
 * Introduces peers in two steps: a request has the target told to punch, and the target's reply
 * has the connecting side told where to connect. In between, the pair waits in m_Requests, which
 * it leaves when the target replies or either side goes away. Poll drives all of this, and the
 * mode decides whether the punch order is sent and which address is handed out at the end.
 */
#include "Tests/Support/NetworkPeers/Facilitator.h"

#include "Tests/Support/NetworkPeers/LoopbackPeer.h"

#include <algorithm>
#include <arpa/inet.h>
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
constexpr uint16_t kMaximumLinks = 16;

std::vector<uint8_t> Message(uint8_t id, SystemAddress address)
{
    std::vector<uint8_t> message{id};
    AppendWireAddress(message, address);
    return message;
}

} // namespace

Facilitator::Facilitator(uint16_t port)
{
    StartOnLoopback(m_Peer, kMaximumLinks, port);
    // This socket is bound but not read, so datagrams to its port get no answer. Port 0 lets the
    // system choose one, which getsockname then reports.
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
    while (std::optional<CopiedPacket> packet = ReceiveCopy(m_Peer)) {
        const auto& [sender, bytes] = *packet;
        const uint8_t id = bytes.empty() ? 0 : bytes[0];
        const std::optional<SystemAddress> address = ReadWireAddress(bytes, 1);
        // A request or reply too short to hold an address fails both tests and ends up with
        // `other`.
        if (id == kRequest && address)
            OnRequest(sender, *address);
        else if (id == kPunched && address)
            OnPunched(sender, *address);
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
    // A held request stays unsent even if the mode changes later, since the order goes out only
    // here.
    if (m_Mode != Mode::Hold)
        Send(Message(kPunch, connecting), target);
}

void Facilitator::OnPunched(SystemAddress target, SystemAddress connecting)
{
    // The reply names the connecting side and its sender is the target, which together pick the
    // request. If a pair asked twice, each reply settles one entry.
    const auto found = std::ranges::find_if(m_Requests, [&](const Request& request) {
        return request.connecting == connecting && request.target == target;
    });
    if (found == m_Requests.end())
        return;
    m_Requests.erase(found);
    std::vector<uint8_t> message = Message(kConnectNow, target);
    // The message carries two addresses, 13 bytes in all: the target as it was asked for, then the
    // one to connect to. They differ only in FailPunch.
    const SystemAddress connectTo =
        m_Mode == Mode::FailPunch ? SystemAddress::FromString("127.0.0.1", m_SilentPort) : target;
    AppendWireAddress(message, connectTo);
    Send(message, connecting);
}

void Facilitator::OnLeft(SystemAddress system)
{
    // The predicate also sends: each request for the lost target is answered as it is removed,
    // while those made by the leaving system go silently.
    std::erase_if(m_Requests, [&](const Request& request) {
        if (request.target == system)
            Send(Message(kTargetLost, system), request.connecting);
        return request.target == system || request.connecting == system;
    });
}

} // namespace Vorna

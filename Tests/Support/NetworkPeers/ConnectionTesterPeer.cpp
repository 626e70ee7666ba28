/*
 * Runs one peer whose arriving messages drive everything, so nothing happens unless Poll is
 * called. A test request starts a connection back to the asker and waits in m_Requests; the
 * accepted or failed message that follows is matched to it by target address and ends it. Punch
 * orders are carried out beside this, for the facilitator alone.
 */
#include "Tests/Support/NetworkPeers/ConnectionTesterPeer.h"

#include "Tests/Support/NetworkPeers/LoopbackPeer.h"

#include <algorithm>

namespace Vorna {

using namespace NetworkKit;

namespace {

constexpr uint8_t kTestRequest = 253;
constexpr uint8_t kTestBlocked = 254;
constexpr uint8_t kPunch = 58;
constexpr uint8_t kPunched = 59;
constexpr size_t kAddressMessageBytes = 1 + kWireAddressBytes;
constexpr uint16_t kMaximumLinks = 16;

} // namespace

ConnectionTesterPeer::ConnectionTesterPeer(uint16_t facilitatorPort, uint16_t port)
    : m_Facilitator(SystemAddress::FromString("127.0.0.1", facilitatorPort))
{
    StartOnLoopback(m_Peer, kMaximumLinks, port);
    m_Peer.Connect("127.0.0.1", facilitatorPort, {});
}

ConnectionTesterPeer::~ConnectionTesterPeer()
{
    m_Peer.Shutdown(100);
}

void ConnectionTesterPeer::Poll()
{
    while (std::optional<CopiedPacket> packet = ReceiveCopy(m_Peer)) {
        const auto& [sender, bytes] = *packet;
        if (bytes.empty())
            continue;
        switch (bytes[0]) {
        case kTestRequest: OnTestRequest(sender, bytes); break;
        case kPunch:
            if (sender == m_Facilitator)
                OnPunchOrder(bytes);
            break;
        case uint8_t(MessageId::ConnectionRequestAccepted): OnConnectEnded(sender, true); break;
        case uint8_t(MessageId::ConnectionAttemptFailed): OnConnectEnded(sender, false); break;
        default: break;
        }
    }
}

void ConnectionTesterPeer::Send(const std::vector<uint8_t>& message, SystemAddress to)
{
    m_Peer.Send(message, PacketPriority::High, PacketReliability::ReliableOrdered, 0, to, false);
}

void ConnectionTesterPeer::OnTestRequest(SystemAddress asker, const std::vector<uint8_t>& bytes)
{
    // The id and a four-byte port need 5 bytes; a shorter request is answered as blocked.
    if (bytes.size() < 5 || m_IsBlocked) {
        Send({kTestBlocked}, asker);
        return;
    }
    // Low byte first: 0x39, 0x30, 0, 0 is port 12345.
    const uint32_t port = bytes[1] | bytes[2] << 8 | bytes[3] << 16 | uint32_t{bytes[4]} << 24;
    const SystemAddress target{asker.binaryAddress, static_cast<uint16_t>(port)};
    // The cast above cuts the port to 16 bits, so 65537 would become port 1; the full value is
    // checked before connecting.
    if (port > 0xFFFF || !m_Peer.Connect(target.ToString(false), target.port, {})) {
        Send({kTestBlocked}, asker);
        return;
    }
    m_Requests.push_back({asker, target});
}

void ConnectionTesterPeer::OnPunchOrder(const std::vector<uint8_t>& bytes)
{
    const std::optional<SystemAddress> connecting = ReadWireAddress(bytes, 1);
    if (!connecting)
        return;
    m_Peer.SendPunchDatagram(*connecting);
    // The reply is the order's first 7 bytes under a new id, so the address goes back just as it
    // came. ReadWireAddress has already made sure that they are there.
    std::vector<uint8_t> punched(bytes.begin(), bytes.begin() + kAddressMessageBytes);
    punched[0] = kPunched;
    Send(punched, m_Facilitator);
}

void ConnectionTesterPeer::OnConnectEnded(SystemAddress target, bool isReached)
{
    const auto found = std::ranges::find(m_Requests, target, &Request::target);
    // The outcome of the link to the facilitator arrives here too, and has no request.
    if (found == m_Requests.end())
        return;
    // Copied out first, because the erase invalidates `found`.
    const SystemAddress asker = found->asker;
    m_Requests.erase(found);
    if (isReached) {
        ++m_Reached;
        m_Peer.CloseConnection(target, true, 0);
    } else {
        Send({kTestBlocked}, asker);
    }
}

} // namespace Vorna

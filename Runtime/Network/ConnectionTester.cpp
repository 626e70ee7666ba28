/*
 * Finds out how this machine can be reached from outside, using a network peer of its own. `Run`
 * starts a test: direct to the tester for a public address, otherwise through the NAT facilitator.
 * `Update` then has to be called repeatedly; it drains the peer's packets into `HandlePacket` and
 * watches the time limit. `m_Phase` names the path under way, with `Idle` for none, and `m_Status`
 * holds the outcome. Most outcomes go through `Finish`, which also shuts the peer down.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/NetworkHostUtilities.h"
#include "Runtime/Network/NetworkManager.h"

#include <ctime>
#include <vector>

namespace Vorna {
namespace {

using NetworkKit::MessageId;
using NetworkKit::SystemAddress;

// A punch-through test needs two links: one to the facilitator, then one to the tester.
constexpr uint16_t kTesterPeerLinks = 2;
constexpr int32_t kServiceThreadSleepMilliseconds = 1;
/// How long a test may run, and how long after a failed one the next may start.
constexpr int64_t kTestSeconds = 10;
constexpr uint32_t kResultBlockMilliseconds = 200;

int64_t SecondsSinceEpoch()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Lets ids from several enums serve as case labels in one switch over a packet's first byte.
constexpr uint8_t ToByte(auto id)
{
    return static_cast<uint8_t>(id);
}

} // namespace

// An empty clock is replaced by the system time in whole seconds.
ConnectionTester::ConnectionTester(NetworkManager& manager, SystemAddress testerAddress, Clock clock)
    : m_Manager(manager), m_Clock(clock ? std::move(clock) : Clock(&SecondsSinceEpoch)), m_TesterAddress(testerAddress)
{
    m_Peer.AttachPlugin(m_Punchthrough);
}

ConnectionTester::~ConnectionTester()
{
    // The peer is stopped before the plugin is taken from it.
    m_Peer.Shutdown(0);
    m_Peer.DetachPlugin(m_Punchthrough);
}

void ConnectionTester::SetAddress(SystemAddress address)
{
    m_TesterAddress = address;
    // A test under way and an earlier outcome both concern the old address, so both are dropped.
    m_Peer.Shutdown(0);
    m_Status = ConnectionTesterStatus::Undetermined;
    m_Phase = Phase::Idle;
}

ConnectionTesterStatus ConnectionTester::Run(bool forceNat)
{
    // A stored error is held back for 10 seconds, counted from the start of the failed test:
    // started at 100, it is still returned at 110 and cleared at 111.
    if (m_Status == ConnectionTesterStatus::Error) {
        if (m_Clock() - m_StartTime <= kTestSeconds)
            return ConnectionTesterStatus::Error;
        m_StartTime = m_Clock();
        m_Status = ConnectionTesterStatus::Undetermined;
    }
    // Calling again during a test is harmless: it neither restarts the test nor moves its start
    // time.
    if (m_Phase != Phase::Idle)
        return ConnectionTesterStatus::Undetermined;
    // The peer can still be running from before, in which case it is used as it is.
    if (!m_Peer.IsActive() && !m_Peer.Startup(kTesterPeerLinks, kServiceThreadSleepMilliseconds, {})) {
        m_Manager.NetworkError(nullptr, "Failed to initialize network connection before NAT test.");
        return ConnectionTesterStatus::Error;
    }
    m_StartTime = m_Clock();
    // What an earlier test found no longer holds while this one runs.
    m_Status = ConnectionTesterStatus::Undetermined;

    // `forceNat` sends a machine with a public address down the punch-through path as well.
    if (HavePublicAddress() && !forceNat) {
        if (!m_Manager.IsServer()) {
            // Nothing listens that the tester could reach.
            Finish(ConnectionTesterStatus::PublicAddressNoServer, kResultBlockMilliseconds);
            // The outcome is already stored; the next `Update` returns it.
            return ConnectionTesterStatus::Undetermined;
        }
        if (m_TesterAddress.binaryAddress == 0 ||
            !m_Peer.Connect(m_TesterAddress.ToString(false), m_TesterAddress.port, {})) {
            m_Manager.NetworkError(nullptr, "Failed to connect the connection tester.\n");
            return ConnectionTesterStatus::Error;
        }
        // Set only once the connection attempt has begun, so a failed start leaves the phase at
        // `Idle` and `Run` can try again.
        m_Phase = Phase::Direct;
        return ConnectionTesterStatus::Undetermined;
    }

    const SystemAddress facilitator = m_Manager.GetFacilitatorAddress(true);
    if (!m_Peer.IsConnected(facilitator)) {
        // An address that did not resolve stays 0, which the system would take for this machine.
        if (facilitator.binaryAddress == 0 || !m_Peer.Connect(facilitator.ToString(false), facilitator.port, {})) {
            m_Manager.NetworkError(nullptr, "Failed to connect to NAT facilitator during NAT test.\n");
            return ConnectionTesterStatus::Error;
        }
    } else {
        // A link that already stands will bring no accepted message, and that message is what
        // otherwise triggers this request.
        AskPunchthroughToTester(facilitator);
    }
    m_Phase = Phase::Punchthrough;
    return ConnectionTesterStatus::Undetermined;
}

ConnectionTesterStatus ConnectionTester::Update()
{
    // Checked before any packet is read, so a tester that stays silent cannot hold the phase for
    // good. The limit itself still passes: a start at 100 times out at 111, not at 110.
    if (m_Phase != Phase::Idle && m_Clock() - m_StartTime > kTestSeconds) {
        m_Manager.NetworkNotice(nullptr, "Timeout during connection test");
        m_Phase = Phase::Idle;
        return ConnectionTesterStatus::Error;
    }
    if (!m_Peer.IsActive() || m_Phase == Phase::Idle)
        return m_Status;
    // Copied out, since a result shuts the peer down under the packet.
    std::vector<uint8_t> bytes;
    // Asked again on each turn, because handling a packet can shut the peer down; what is still
    // queued is then left unread.
    while (m_Peer.IsActive()) {
        NetworkKit::Packet* packet = m_Peer.Receive();
        if (!packet)
            break;
        bytes.assign(packet->data, packet->data + packet->length);
        const SystemAddress sender = packet->systemAddress;
        m_Peer.DeallocatePacket(packet);
        // `HandlePacket` reads the first byte without a check, so empty packets must not get
        // there.
        if (!bytes.empty())
            HandlePacket(bytes, sender);
    }
    return m_Status;
}

void ConnectionTester::OnReachedGamePeer()
{
    // No packet in `HandlePacket` leads to this outcome; it has to be reported through this call.
    Finish(ConnectionTesterStatus::PublicAddressReachable, kResultBlockMilliseconds);
}

void ConnectionTester::HandlePacket(std::span<const uint8_t> packet, const SystemAddress& sender)
{
    switch (packet[0]) {
    case ToByte(MessageId::ConnectionRequestAccepted): OnAccepted(sender); return;
    case ToByte(MessageId::ConnectionAttemptFailed): OnAttemptFailed(sender); return;
    case ToByte(MessageId::NoFreeIncomingConnections):
        m_Manager.NetworkError(nullptr, "The facilitator is not accepting new connections, test finished.");
        Finish(ConnectionTesterStatus::Error, 0);
        return;
    case ToByte(MessageId::DisconnectionNotification):
    case ToByte(MessageId::ConnectionBanned): Finish(ConnectionTesterStatus::Error, 0); return;
    case ToByte(MessageId::ConnectionLost):
        m_Manager.NetworkError(nullptr, "Connection Tester lost connection with facilitator.");
        Finish(ConnectionTesterStatus::Error, 0);
        return;
    case ToByte(NetworkKit::NatMessageId::TargetNotConnected):
        m_Manager.NetworkInfo(nullptr, "Connection Tester reports NAT target %s not connected to NAT facilitator %s.",
                              NetworkKit::ReadNatAddress(packet).ToString().c_str(), sender.ToString().c_str());
        Finish(ConnectionTesterStatus::Error, 0);
        return;
    case ToByte(NetworkKit::NatMessageId::TargetConnectionLost):
        m_Manager.NetworkInfo(nullptr, "ConnectionTester reports, connection to target %s lost\n",
                              NetworkKit::ReadNatAddress(packet).ToString().c_str());
        Finish(ConnectionTesterStatus::Error, 0);
        return;
    // The tester's negative answer to the request sent in `OnAccepted`.
    case ToByte(NetworkMessageID::ConnectionTestBlocked):
        Finish(ConnectionTesterStatus::PublicAddressPortBlocked, kResultBlockMilliseconds);
        return;
    default:
        // An unknown message is only logged and the test goes on.
        m_Manager.NetworkInfo(nullptr, "ConnectionTester received invalid message type %d from %s", packet[0],
                              sender.ToString().c_str());
        return;
    }
}

void ConnectionTester::OnAccepted(const SystemAddress& sender)
{
    // Compared before the phase, since a punch-through test sees two acceptances: the
    // facilitator's, which leads to the request for an introduction, and then the tester's, which
    // is the result.
    if (sender == m_Manager.GetFacilitatorAddress(false)) {
        AskPunchthroughToTester(sender);
    } else if (m_Phase == Phase::Punchthrough) {
        // The tester let us in through our own address translation.
        Finish(ConnectionTesterStatus::PrivateAddressPunchthrough, kResultBlockMilliseconds);
    } else if (m_Phase == Phase::Direct) {
        // Getting through to the tester proves only the outgoing way, so it is asked to try the
        // game's port. The message is the id byte and the port in 32 bits; the phase stays
        // `Direct` until an answer or the time limit.
        NetworkKit::BitStream request;
        request.Write(ToByte(NetworkMessageID::ConnectionTestRequest));
        request.Write(static_cast<uint32_t>(m_Manager.GetInternalPort()));
        m_Peer.Send(request, NetworkKit::PacketPriority::High, NetworkKit::PacketReliability::Reliable, 0,
                    m_TesterAddress, false);
        m_Manager.NetworkInfo(nullptr, "Connection Tester requesting test on external IP and port %d",
                              m_Manager.GetInternalPort());
    }
}

void ConnectionTester::OnAttemptFailed(const SystemAddress& sender)
{
    if (sender == m_Manager.GetFacilitatorAddress(false)) {
        m_Manager.NetworkError(nullptr, "ConnectionTester is unable to connect to the facilitator, test finished.");
        Finish(ConnectionTesterStatus::Error, 0);
    } else if (m_Phase == Phase::Punchthrough) {
        // The facilitator introduced us, but the tester's answer did not get through.
        Finish(ConnectionTesterStatus::PrivateAddressNoPunchthrough, 0);
    } else {
        // Only a failure to reach the tester itself is stored as an error, which makes `Run` wait.
        // A failure from another address ends the test without an outcome.
        if (m_Phase == Phase::Direct && sender == m_TesterAddress)
            m_Status = ConnectionTesterStatus::Error;
        m_Phase = Phase::Idle;
        m_Peer.Shutdown(0);
    }
}

void ConnectionTester::AskPunchthroughToTester(const SystemAddress& facilitator)
{
    // A request that cannot be made is logged but does not end the test; the time limit in
    // `Update` does.
    if (!m_Punchthrough.Connect(m_TesterAddress.ToString(false), m_TesterAddress.port, {}, facilitator))
        m_Manager.NetworkError(nullptr, "Connection Tester could not ask %s to introduce it to %s.",
                               facilitator.ToString().c_str(), m_TesterAddress.ToString().c_str());
}

void ConnectionTester::Finish(ConnectionTesterStatus status, uint32_t blockMilliseconds)
{
    // The outcome is stored before the shutdown, and `Idle` lets `Run` start a new test.
    // `blockMilliseconds` is passed on to the peer's shutdown; the error outcomes pass 0.
    m_Status = status;
    m_Phase = Phase::Idle;
    m_Peer.Shutdown(blockMilliseconds);
}

} // namespace Vorna

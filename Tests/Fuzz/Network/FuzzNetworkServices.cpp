// Hands the input to one of the services' readers as a message of that service: to the master-server interface of a
// running server as its master server's, to the NAT punch-through plug-in as its facilitator's, to the connection
// tester, during a test, as its facilitator's or its tester's, or over loopback to the running server's game peer as
// its master server's, or as the one a redirect has just taken it from. The first byte picks which message it claims
// to be (its index in the lists below, taken one after the other), so that every message and link event is reached.
// Whatever the bytes, nothing may crash, hang or grow without bound.

#include "Platform/NetworkKit/HostAddresses.h"
#include "Platform/NetworkKit/NatPunchthrough.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace Vorna {
namespace {

using NetworkKit::SystemAddress;

constexpr uint8_t kMessageIds[] = {68, 69, 70, 200, 201, 202, 13, 14, 18, 19, 21, 99};
constexpr uint8_t kNatMessageIds[] = {57, 58, 59, 60, 61, 62, 13, 18, 19};
constexpr uint8_t kTesterMessageIds[] = {13, 14, 17, 18, 19, 21, 61, 62, 254, 99};
constexpr uint8_t kGamePeerMessageIds[] = {68, 69, 70, 200, 201, 202};
constexpr size_t kServiceMessageCount =
    std::size(kMessageIds) + std::size(kNatMessageIds) + 2 * std::size(kTesterMessageIds);
constexpr size_t kMessageCount = kServiceMessageCount + 2 * std::size(kGamePeerMessageIds);
/// Room for the master server's peer beside the links that the inputs have the server try and wind down.
constexpr int32_t kServerConnections = 16;
/// Rounds of updates that a packet over loopback, or a link, may take to arrive.
constexpr int kRoundsToArrive = 2000;
/// Nothing answers there: what a message makes a reader send or connect to goes nowhere.
const SystemAddress kSilent = SystemAddress::FromString("127.0.0.1", 9);
const SystemAddress kTester = SystemAddress::FromString("127.0.0.1", 7);
/// A redirect's address: four bytes of IPv4 address, then the port.
constexpr size_t kRedirectAddressBytes = 6;

/// An address of the input that a reader would send to or punch towards, kept on the loopback.
void KeepOnLoopback(std::vector<uint8_t>& packet, size_t offset)
{
    if (packet.size() >= offset + 4)
        std::memcpy(&packet[offset], &kSilent.binaryAddress, 4);
}

void KeepRedirectOnLoopback(std::vector<uint8_t>& packet)
{
    // A redirect names the next master server and facilitator, which the interface and the tester then reach.
    if (packet[0] == ToUnderlying(NetworkMessageID::MasterServerRedirect)) {
        KeepOnLoopback(packet, 1);
        KeepOnLoopback(packet, 1 + kRedirectAddressBytes);
    }
}

/// Sees the master server's packet arrive on the game peer, just before the manager dispatches it. Asked to, it lets
/// a redirect through the query peer take the interface elsewhere first, as when the query peer's copy of a redirect
/// wins the race, so that the packet comes from the master server left behind.
class MasterServerArrival : public NetworkKit::PeerPlugin {
public:
    void Expect(const SystemAddress& sender, bool leaveFirst)
    {
        m_Sender = sender;
        m_LeaveFirst = leaveFirst;
        m_Arrived = false;
    }
    bool HasArrived() const { return m_Arrived; }

    bool OnReceive(NetworkKit::Peer&, NetworkKit::Packet& packet) override
    {
        if (m_Arrived || packet.systemAddress != m_Sender)
            return false;
        m_Arrived = true;
        if (m_LeaveFirst)
            GetMasterServerInterface().MoveRegistration(kSilent);
        return false;
    }

private:
    SystemAddress m_Sender;
    bool m_LeaveFirst = false;
    bool m_Arrived = false;
};

class Services {
public:
    Services()
    {
        NetworkKit::ReplaceLocalAddresses(std::vector<std::string>{"10.0.0.1"});
        NetworkManager& manager = GetNetworkManager();
        manager.InitializeServer(kServerConnections, 0);
        manager.SetFacilitatorIP(kSilent.ToString(false));
        manager.SetFacilitatorPort(kSilent.port);
        m_NatPeer.Startup(2, 1, {0, "127.0.0.1"});
        m_NatPeer.AttachPlugin(m_Punchthrough);
        m_MasterServerPeer.Startup(2, 1, {0, "127.0.0.1"});
        manager.GetPeer().AttachPlugin(m_Arrival);
        // The facilitator's orders count only from a system that accepted this peer.
        uint8_t accepted = ToUnderlying(NetworkKit::MessageId::ConnectionRequestAccepted);
        NetworkKit::Packet packet{kSilent, 1, 8, &accepted};
        m_Punchthrough.OnReceive(m_NatPeer, packet);
    }

    ~Services()
    {
        m_Tester.reset();
        GetNetworkManager().GetPeer().DetachPlugin(m_Arrival);
        m_MasterServerPeer.Shutdown(0);
        m_NatPeer.Shutdown(0);
        m_NatPeer.DetachPlugin(m_Punchthrough);
    }

    void Deliver(std::span<const uint8_t> input)
    {
        // The facilitator that a redirect moved comes back to the one that nobody answers.
        NetworkManager& manager = GetNetworkManager();
        manager.SetFacilitatorIP(kSilent.ToString(false));
        manager.SetFacilitatorPort(kSilent.port);
        const size_t index = input[0] % kMessageCount;
        std::vector<uint8_t> packet(input.begin(), input.end());
        if (index < std::size(kMessageIds)) {
            packet[0] = kMessageIds[index];
            DeliverToMasterServer(packet);
        } else if (index < std::size(kMessageIds) + std::size(kNatMessageIds)) {
            packet[0] = kNatMessageIds[index - std::size(kMessageIds)];
            DeliverToPunchthrough(packet);
        } else if (index < kServiceMessageCount) {
            const size_t testerIndex = index - std::size(kMessageIds) - std::size(kNatMessageIds);
            packet[0] = kTesterMessageIds[testerIndex % std::size(kTesterMessageIds)];
            DeliverToTester(packet, testerIndex < std::size(kTesterMessageIds) ? kSilent : kTester);
        } else {
            const size_t gamePeerIndex = index - kServiceMessageCount;
            packet[0] = kGamePeerMessageIds[gamePeerIndex % std::size(kGamePeerMessageIds)];
            DeliverOnGamePeer(packet, gamePeerIndex >= std::size(kGamePeerMessageIds));
        }
    }

private:
    void DeliverToMasterServer(std::vector<uint8_t>& packet)
    {
        KeepRedirectOnLoopback(packet);
        MasterServerInterface& masterServer = GetMasterServerInterface();
        // A master server on a port that nobody answers: what a message makes the interface send goes nowhere.
        masterServer.SetIPAddress("127.0.0.1");
        masterServer.SetPort(9);
        masterServer.HandlePacket(packet, masterServer.GetAddress());
        masterServer.Update();
        masterServer.ClearHostList();
    }

    void DeliverToPunchthrough(std::vector<uint8_t>& packet)
    {
        KeepOnLoopback(packet, 1);
        KeepOnLoopback(packet, 1 + NetworkKit::kNatAddressBytes);
        NetworkKit::Packet delivered{kSilent, static_cast<uint32_t>(packet.size()),
                                     static_cast<uint32_t>(packet.size() * 8), packet.data()};
        m_Punchthrough.OnReceive(m_NatPeer, delivered);
        // A link event may have forgotten the facilitator.
        uint8_t accepted = ToUnderlying(NetworkKit::MessageId::ConnectionRequestAccepted);
        NetworkKit::Packet again{kSilent, 1, 8, &accepted};
        m_Punchthrough.OnReceive(m_NatPeer, again);
    }

    /// From the master server's peer, linked to the game peer, through the kit and the manager's dispatch.
    void DeliverOnGamePeer(std::vector<uint8_t>& packet, bool fromLeftMasterServer)
    {
        KeepRedirectOnLoopback(packet);
        if (!LinkMasterServerPeer())
            return;
        MasterServerInterface& masterServer = GetMasterServerInterface();
        masterServer.SetAddress(m_MasterServerPeer.GetInternalId());
        m_Arrival.Expect(m_MasterServerPeer.GetInternalId(), fromLeftMasterServer);
        m_MasterServerPeer.Send(packet, NetworkKit::PacketPriority::High,
                                NetworkKit::PacketReliability::ReliableOrdered, 0, GetGamePeerAddress(), false);
        NetworkManager& manager = GetNetworkManager();
        for (int round = 0; round < kRoundsToArrive && !m_Arrival.HasArrived(); ++round) {
            NetworkKit::Sleep(1);
            manager.NetworkUpdate();
            masterServer.Update();
        }
        masterServer.ClearHostList();
    }

    static SystemAddress GetGamePeerAddress()
    {
        return SystemAddress::FromString("127.0.0.1", GetNetworkManager().GetInternalPort());
    }

    /// A redirect closes the game peer's link to the master server: it is made again for the next input. An attempt
    /// made while this side still winds the old link down fails, and is made again.
    bool LinkMasterServerPeer()
    {
        NetworkManager& manager = GetNetworkManager();
        const SystemAddress masterServer = m_MasterServerPeer.GetInternalId();
        const SystemAddress gamePeer = GetGamePeerAddress();
        bool isConnecting = false;
        for (int round = 0; round < kRoundsToArrive; ++round) {
            if (manager.GetPeer().IsConnected(masterServer) && m_MasterServerPeer.IsConnected(gamePeer))
                return true;
            if (!isConnecting && !m_MasterServerPeer.IsConnected(gamePeer))
                isConnecting = m_MasterServerPeer.Connect(gamePeer.ToString(false), gamePeer.port, {});
            NetworkKit::Sleep(1);
            manager.NetworkUpdate();
            while (NetworkKit::Packet* packet = m_MasterServerPeer.Receive()) {
                if (packet->length > 0 &&
                    packet->data[0] == ToUnderlying(NetworkKit::MessageId::ConnectionAttemptFailed))
                    isConnecting = false;
                m_MasterServerPeer.DeallocatePacket(packet);
            }
        }
        return false;
    }

    /// During a punch-through test on a private machine, or a direct one on a public machine, as the input's second
    /// byte says.
    void DeliverToTester(const std::vector<uint8_t>& packet, const SystemAddress& sender)
    {
        const bool isPublic = packet.size() > 1 && (packet[1] & 1) != 0;
        NetworkKit::ReplaceLocalAddresses(std::vector<std::string>{isPublic ? "203.0.113.1" : "10.0.0.1"});
        if (!m_Tester)
            m_Tester = std::make_unique<ConnectionTester>(GetNetworkManager(), kTester);
        m_Tester->SetAddress(kTester);
        m_Tester->Run(false);
        m_Tester->HandlePacket(packet, sender);
        m_Tester->Update();
    }

    ScopedEngine m_Engine;
    NetworkKit::NatPunchthroughClient m_Punchthrough;
    NetworkKit::Peer m_NatPeer;
    std::unique_ptr<ConnectionTester> m_Tester;
    NetworkKit::Peer m_MasterServerPeer;
    MasterServerArrival m_Arrival;
};

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    static Services services;
    if (size == 0 || size > NetworkKit::kMaximumMessageBytes)
        return -1;
    services.Deliver({data, size});
    return 0;
}

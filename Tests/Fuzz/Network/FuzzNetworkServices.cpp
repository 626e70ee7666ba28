// Hands the input to one of the services' readers as a message of that service: to the master-server interface of a
// running server as its master server's, to the NAT punch-through plug-in as its facilitator's, or to the connection
// tester, during a test, as its facilitator's or its tester's. The first byte picks which message it claims to be (its
// index in the lists below, taken one after the other), so that every message and link event is reached. Whatever
// the bytes, nothing may crash, hang or grow without bound.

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
constexpr size_t kMessageCount = std::size(kMessageIds) + std::size(kNatMessageIds) + 2 * std::size(kTesterMessageIds);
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

class Services {
public:
    Services()
    {
        NetworkKit::ReplaceLocalAddresses(std::vector<std::string>{"10.0.0.1"});
        NetworkManager& manager = GetNetworkManager();
        manager.InitializeServer(4, 0);
        manager.SetFacilitatorIP(kSilent.ToString(false));
        manager.SetFacilitatorPort(kSilent.port);
        m_NatPeer.Startup(2, 1, {0, "127.0.0.1"});
        m_NatPeer.AttachPlugin(m_Punchthrough);
        // The facilitator's orders count only from a system that accepted this peer.
        uint8_t accepted = ToUnderlying(NetworkKit::MessageId::ConnectionRequestAccepted);
        NetworkKit::Packet packet{kSilent, 1, 8, &accepted};
        m_Punchthrough.OnReceive(m_NatPeer, packet);
    }

    ~Services()
    {
        m_Tester.reset();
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
        } else {
            const size_t testerIndex = index - std::size(kMessageIds) - std::size(kNatMessageIds);
            packet[0] = kTesterMessageIds[testerIndex % std::size(kTesterMessageIds)];
            DeliverToTester(packet, testerIndex < std::size(kTesterMessageIds) ? kSilent : kTester);
        }
    }

private:
    void DeliverToMasterServer(std::vector<uint8_t>& packet)
    {
        // A redirect names the next master server and facilitator, which the interface and the tester then reach.
        if (packet[0] == ToUnderlying(NetworkMessageID::MasterServerRedirect)) {
            KeepOnLoopback(packet, 1);
            KeepOnLoopback(packet, 1 + kRedirectAddressBytes);
        }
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

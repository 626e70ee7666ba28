#include "Platform/NetworkKit/NatPunchthrough.h"
#include "Tests/Support/NetworkPeers/Facilitator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace Vorna;
using namespace Vorna::NetworkKit;

namespace {

struct Received {
    SystemAddress sender;
    std::vector<uint8_t> bytes;
};

/// A peer with the plug-in attached, on 127.0.0.1, and what its owner was handed.
struct NatPeer {
    explicit NatPeer(uint16_t incoming = 0)
    {
        // Port 0 lets the system choose a free port, which is why Address asks the running peer
        // for it.
        peer.Startup(4, 1, SocketDescriptor{0, "127.0.0.1"});
        peer.SetMaximumIncomingConnections(incoming);
        peer.AttachPlugin(plugin);
    }
    // Members go in reverse order, the plug-in before the peer, so it has to be detached here
    // while both still exist.
    ~NatPeer()
    {
        peer.Shutdown(0);
        peer.DetachPlugin(plugin);
    }
    SystemAddress Address() const { return SystemAddress::FromString("127.0.0.1", peer.GetInternalId().port); }
    void Poll()
    {
        while (Packet* packet = peer.Receive()) {
            // The bytes are copied because the packet is given back on the next line.
            received.push_back({packet->systemAddress, {packet->data, packet->data + packet->length}});
            peer.DeallocatePacket(packet);
        }
    }
    // Gives the first match in order of arrival, or null. The pointer goes into the vector, so a
    // later Poll or clear may leave it dangling.
    const Received* Find(uint8_t id) const
    {
        for (const Received& packet : received)
            if (!packet.bytes.empty() && packet.bytes[0] == id)
                return &packet;
        return nullptr;
    }

    Peer peer;
    NatPunchthroughClient plugin;
    std::vector<Received> received;
};

// Takes any enumeration, since the tests use both MessageId and NatMessageId.
constexpr uint8_t kId(auto id)
{
    return static_cast<uint8_t>(id);
}

class NatPunchthrough : public testing::Test {
protected:
    SystemAddress FacilitatorAddress() const { return SystemAddress::FromString("127.0.0.1", facilitator.GetPort()); }

    // Tests the condition before polling, so one that already holds returns at once. Just the
    // fixture's own peers are polled; a test with another peer must poll it inside the condition.
    bool PollUntil(const std::function<bool()>& condition, std::chrono::seconds patience = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            facilitator.Poll(&facilitatorOthers);
            server.Poll();
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void JoinFacilitator(NatPeer& nat)
    {
        ASSERT_TRUE(nat.peer.Connect("127.0.0.1", facilitator.GetPort(), {}));
        ASSERT_TRUE(PollUntil([&] { return nat.Find(kId(MessageId::ConnectionRequestAccepted)) != nullptr; }));
        // Forgets the facilitator's acceptance. Otherwise a later search for
        // ConnectionRequestAccepted would find it and take it for the server's.
        nat.received.clear();
    }

    bool AskForServer()
    {
        // True means no more than that the request is under way; success or failure comes later as
        // a packet.
        return client.plugin.Connect("127.0.0.1", server.peer.GetInternalId().port, {}, FacilitatorAddress());
    }

    // Declared ahead of the peers and so destroyed after them, which lets them shut down while it
    // still exists.
    Facilitator facilitator;
    std::vector<std::vector<uint8_t>> facilitatorOthers;
    NatPeer server{4};
    NatPeer client;
};

TEST_F(NatPunchthrough, TheFacilitatorIntroducesAClientToItsServerInOneLink)
{
    JoinFacilitator(server);
    JoinFacilitator(client);
    ASSERT_TRUE(AskForServer());
    ASSERT_TRUE(PollUntil([&] { return server.Find(kId(MessageId::NewIncomingConnection)) != nullptr; }));
    ASSERT_TRUE(PollUntil([&] { return client.Find(kId(MessageId::ConnectionRequestAccepted)) != nullptr; }));
    EXPECT_EQ(client.Find(kId(MessageId::ConnectionRequestAccepted))->sender, server.Address());
    EXPECT_EQ(server.peer.NumberOfConnections(), 2); // the facilitator and the client
    // The plug-in's own messages never reach the owners.
    for (const NatPeer* nat : {&server, &client})
        for (const Received& packet : nat->received)
            EXPECT_TRUE(packet.bytes[0] < 57 || packet.bytes[0] > 62) << int(packet.bytes[0]);
}

TEST_F(NatPunchthrough, FailuresReachTheOwnerWithTheTarget)
{
    JoinFacilitator(client);
    // The server never connected to the facilitator.
    ASSERT_TRUE(AskForServer());
    ASSERT_TRUE(PollUntil([&] { return client.Find(kId(NatMessageId::TargetNotConnected)) != nullptr; }));
    EXPECT_EQ(ReadNatAddress(client.Find(kId(NatMessageId::TargetNotConnected))->bytes), server.Address());

    // The server leaves while the facilitator holds the request.
    JoinFacilitator(server);
    // Holding the request gives the server time to leave between the question and the answer.
    facilitator.SetMode(Facilitator::Mode::Hold);
    client.received.clear();
    ASSERT_TRUE(AskForServer());
    ASSERT_TRUE(PollUntil([&] { return facilitator.CountWaiting() == 1; }));
    // Kept now because a peer that has shut down no longer has an assigned address.
    const SystemAddress leaving = server.Address();
    server.peer.Shutdown(100);
    ASSERT_TRUE(PollUntil([&] { return client.Find(kId(NatMessageId::TargetConnectionLost)) != nullptr; }));
    EXPECT_EQ(ReadNatAddress(client.Find(kId(NatMessageId::TargetConnectionLost))->bytes), leaving);
}

TEST_F(NatPunchthrough, APunchThatDoesNotGetThroughEndsInAFailedConnect)
{
    // One second, so that the failed attempt is reported well within the ten seconds PollUntil
    // waits.
    client.peer.SetTimeoutTime(1000);
    JoinFacilitator(server);
    JoinFacilitator(client);
    facilitator.SetMode(Facilitator::Mode::FailPunch);
    ASSERT_TRUE(AskForServer());
    EXPECT_TRUE(PollUntil([&] { return client.Find(kId(MessageId::ConnectionAttemptFailed)) != nullptr; }));
    EXPECT_EQ(server.Find(kId(MessageId::NewIncomingConnection)), nullptr);
}

TEST_F(NatPunchthrough, OrdersCountOnlyFromSystemsThisPeerConnectedTo)
{
    JoinFacilitator(server);
    // A client of the server, which the server did not connect to, orders a punch and an introduction.
    NatPeer forger;
    ASSERT_TRUE(forger.peer.Connect("127.0.0.1", server.peer.GetInternalId().port, {}));
    ASSERT_TRUE(PollUntil([&] {
        forger.Poll();
        return forger.Find(kId(MessageId::ConnectionRequestAccepted)) != nullptr;
    }));
    const SystemAddress victim = SystemAddress::FromString("127.0.0.1", 9);
    for (const auto& order : {MakeNatMessage(NatMessageId::Punch, victim), MakeConnectNow(victim, victim)})
        forger.peer.Send(order, PacketPriority::High, PacketReliability::ReliableOrdered, 0, server.Address(), false);
    // A harmless last message on the same ordered channel. Once it has arrived, both orders have
    // been through the server, so their absence below means they were not followed rather than not
    // yet received.
    forger.peer.Send(std::vector<uint8_t>{1}, PacketPriority::High, PacketReliability::ReliableOrdered, 0,
                     server.Address(), false);
    ASSERT_TRUE(PollUntil([&] {
        forger.Poll();
        return !server.received.empty() && server.received.back().bytes == std::vector<uint8_t>{1};
    }));
    for (const Received& packet : server.received)
        EXPECT_TRUE(packet.bytes[0] != kId(NatMessageId::Punch) && packet.bytes[0] != kId(NatMessageId::ConnectNow));
    EXPECT_EQ(forger.Find(kId(NatMessageId::Punched)), nullptr);
    // The facilitator and the forger; an obeyed introduction would have tried to add the victim.
    EXPECT_EQ(server.peer.NumberOfConnections(), 2);
}

} // namespace

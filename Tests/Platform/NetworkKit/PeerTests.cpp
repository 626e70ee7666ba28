/*
 * Tests Peer end to end over real loopback sockets: connecting, passwords, delivery, closing,
 * time-outs, remote calls, secured links, pings and plug-ins. A test sets up RawPeers, often as a
 * ConnectedPair, causes one event and waits for the packet whose first byte names it. Where
 * datagrams must be seen, dropped or damaged, a UdpForwarder stands between the two sides, and the
 * client then knows the server by the forwarder's address. The remote call tests share gLastCall,
 * which RecordCall fills while the owner receives. To show that something did not happen, tests
 * use a short wait, a later marker message or a look through TakeOthers.
 */
#include "Platform/NetworkKit/NetworkKit.h"
#include "Tests/Support/Desktop/ChildProcess.h"
#include "Tests/Support/NetworkPeers/RawPeer.h"
#include "Tests/Support/NetworkPeers/UdpForwarder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace Vorna;
using namespace Vorna::NetworkKit;

namespace {

constexpr uint8_t kId(MessageId id)
{
    return static_cast<uint8_t>(id);
}

/// A link time-out short enough to wait for in a test.
constexpr uint32_t kShortTimeout = 1000;

/// A server that takes a few players and one connected client, optionally through a forwarder.
struct ConnectedPair {
    // Uses EXPECT because a constructor cannot leave through ASSERT. If the link fails, the test
    // goes on with clientAddress unset, so the first failure reported is the one to look at.
    explicit ConnectedPair(bool secured = false, bool forwarded = false, uint32_t clientTimeout = 10000)
        : server(4, secured)
    {
        if (forwarded)
            forwarder = std::make_unique<UdpForwarder>(server.GetPort());
        // Shortens the client's patience alone; a test that needs the same of the server sets it
        // itself.
        client.GetPeer().SetTimeoutTime(clientTimeout);
        const uint16_t port = forwarded ? forwarder->GetPort() : server.GetPort();
        EXPECT_EQ(client.Connect(port), kId(MessageId::ConnectionRequestAccepted));
        // The address the client dialled, which is the forwarder's when there is one. In the same
        // way clientAddress below is where the server heard the client from, so each may be used
        // just on its own side.
        serverAddress = client.LoopbackAddress(port);
        const auto accepted = server.WaitForId(kId(MessageId::NewIncomingConnection));
        EXPECT_TRUE(accepted.has_value());
        if (accepted)
            clientAddress = accepted->sender;
    }

    // The order matters at the end: the client goes first, then the forwarder, then the server it
    // forwards to.
    RawPeer server;
    std::unique_ptr<UdpForwarder> forwarder;
    RawPeer client;
    SystemAddress serverAddress;
    SystemAddress clientAddress;
};

/// Whether the text stands in the bytes, from any bit on: fields of a message need not start on a byte.
bool Contains(const std::vector<uint8_t>& bytes, std::string_view text)
{
    // Tries all eight alignments. An 'A' (0x41) written three bits into a byte lies as 08 20; at
    // shift 3 the first byte becomes 0x40 | 0x20 >> 5 = 0x41 and is found. At shift 0 the
    // neighbour is shifted by 8 and adds nothing.
    for (int shift = 0; shift < 8; ++shift) {
        std::vector<uint8_t> shifted(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            shifted[i] =
                static_cast<uint8_t>(bytes[i] << shift | (i + 1 < bytes.size() ? bytes[i + 1] >> (8 - shift) : 0));
        if (std::search(shifted.begin(), shifted.end(), text.begin(), text.end()) != shifted.end())
            return true;
    }
    return false;
}

bool AnyCaptured(const UdpForwarder& forwarder, std::string_view text)
{
    // Each datagram is searched by itself, so a text split over two of them is not found; the
    // texts looked for should be short.
    const auto captured = forwarder.GetCaptured();
    return std::ranges::any_of(captured, [&](const auto& datagram) { return Contains(datagram.bytes, text); });
}

std::span<const uint8_t> BytesOf(std::string_view text)
{
    // A view, not a copy: the text must outlive the use of the span.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// What the last call of `RecordCall` was given.
struct RecordedCall {
    std::vector<uint8_t> input;
    uint32_t bits = 0;
    SystemAddress sender;
    uint32_t timestamp = 0;
    std::string name;
    int count = 0;
};
// Global because the handler is a plain function with nowhere else to leave its result. The count
// is never reset, so it has a meaning just in comparison with an earlier value.
RecordedCall gLastCall;

void RecordCall(const RpcParameters& parameters)
{
    // Rounds the bits up to whole bytes, so 13 bits copy (13 + 7) / 8 = 2 and none copy nothing.
    // The copy lets a test look at the input after the handler has returned.
    gLastCall.input.assign(parameters.input, parameters.input + (parameters.numberOfBitsOfData + 7) / 8);
    gLastCall.bits = parameters.numberOfBitsOfData;
    gLastCall.sender = parameters.sender;
    gLastCall.timestamp = parameters.remoteTimestamp;
    gLastCall.name = parameters.functionName;
    ++gLastCall.count;
}

/// Receives, running RPC handlers, until one has run.
bool ReceiveUntilCalled(Peer& peer)
{
    // Counts from here on. A call that already ran in an earlier Receive is not seen, so nothing
    // else may receive between the send and this wait.
    const int before = gLastCall.count;
    return Eventually([&] {
        if (Packet* packet = peer.Receive())
            peer.DeallocatePacket(packet);
        return gLastCall.count > before;
    });
}

} // namespace

TEST(NetworkKitPeer, TwoPeersConnectAndCarryEveryReliabilityBothWays)
{
    ConnectedPair pair;
    // Covers the values 0 to 4 by number; the second byte tells the messages apart on arrival.
    for (int reliability = 0; reliability <= 4; ++reliability) {
        const uint8_t packet[] = {200, static_cast<uint8_t>(reliability)};
        ASSERT_TRUE(pair.client.Send(packet, pair.serverAddress, static_cast<PacketReliability>(reliability)));
        ASSERT_TRUE(pair.server.Send(packet, pair.clientAddress, static_cast<PacketReliability>(reliability)));
    }
    for (RawPeer* receiver : {&pair.server, &pair.client}) {
        for (int reliability = 0; reliability <= 4; ++reliability) {
            // Matches by content, so the test does not depend on the order in which different
            // reliabilities arrive.
            const auto got = receiver->WaitFor([&](const RawPeer::Received& packet) {
                return packet.bytes == std::vector<uint8_t>{200, static_cast<uint8_t>(reliability)};
            });
            EXPECT_TRUE(got) << "reliability " << reliability;
        }
    }
    EXPECT_EQ(pair.server.GetPeer().NumberOfConnections(), 1);
    EXPECT_TRUE(pair.client.GetPeer().IsConnected(pair.serverAddress));
    // Each side learns how the other sees it.
    EXPECT_EQ(pair.client.GetPeer().GetExternalId(pair.serverAddress), pair.clientAddress);
    // The client has a single link, and without a particular address it gives the same answer.
    EXPECT_EQ(pair.client.GetPeer().GetExternalId(kUnassignedSystemAddress), pair.clientAddress);
    EXPECT_EQ(pair.server.GetPeer().GetExternalId(pair.clientAddress), pair.serverAddress);
}

TEST(NetworkKitPeer, RefusesSendsThatCannotGo)
{
    ConnectedPair pair;
    const uint8_t one[] = {200};
    // One byte more than the largest message allowed. Then come an empty message, an address
    // without a link and a peer that was never started, and each must be refused by the return
    // value.
    const std::vector<uint8_t> huge(kMaximumMessageBytes + 1, 7);
    EXPECT_FALSE(pair.client.Send({}, pair.serverAddress));
    EXPECT_FALSE(pair.client.Send(huge, pair.serverAddress));
    EXPECT_FALSE(pair.client.Send(one, pair.client.LoopbackAddress(1)));
    Peer idle;
    EXPECT_FALSE(
        idle.Send(std::span(one), PacketPriority::High, PacketReliability::Reliable, 0, pair.serverAddress, false));
    EXPECT_FALSE(idle.Connect("127.0.0.1", pair.server.GetPort(), {}));
}

TEST(NetworkKitPeer, StartsOnOneSocketAndNamesARealAddress)
{
    Peer peer;
    ASSERT_TRUE(peer.Startup(2, 1, SocketDescriptor{}));
    EXPECT_TRUE(peer.IsActive());
    const SystemAddress own = peer.GetInternalId();
    // Starting again while active succeeds but changes nothing: the port and address stay as they
    // were.
    EXPECT_TRUE(peer.Startup(2, 1, SocketDescriptor{}));
    EXPECT_EQ(peer.GetInternalId(), own);
    // The descriptor named neither address nor port, yet the peer must report ones that others
    // could use.
    EXPECT_NE(own.binaryAddress, 0u);
    EXPECT_TRUE(own.IsAssigned());
    EXPECT_NE(own.port, 0);

    Peer rival;
    // The port is still held by the first peer, so this start must fail rather than share it.
    EXPECT_FALSE(rival.Startup(2, 1, SocketDescriptor{own.port, ""}));
    peer.Shutdown(0);
    EXPECT_FALSE(peer.IsActive());
    EXPECT_FALSE(peer.GetInternalId().IsAssigned());
}

TEST(NetworkKitPeer, AFullHostRefusesAtOnceWithNoFreeIncomingConnections)
{
    RawPeer server(1);
    RawPeer first;
    RawPeer second;
    ASSERT_EQ(first.Connect(server.GetPort()), kId(MessageId::ConnectionRequestAccepted));
    // 17, not the 14 that a host ignoring the attempt would give seconds later.
    EXPECT_EQ(second.Connect(server.GetPort()), kId(MessageId::NoFreeIncomingConnections));
    // Takes the first client's announcement out of the way, so that the short wait below can show
    // there was no second.
    ASSERT_TRUE(server.WaitForId(kId(MessageId::NewIncomingConnection)));
    EXPECT_EQ(server.GetPeer().NumberOfConnections(), 1);
    EXPECT_FALSE(server.WaitForId(kId(MessageId::NewIncomingConnection), std::chrono::milliseconds(200)));
}

TEST(NetworkKitPeer, AnUnansweredConnectFails)
{
    RawPeer silent;
    // A port that was just in use and is now closed is one where nobody will answer. It has to be
    // read before the shutdown, which clears the address.
    const uint16_t port = silent.GetPort();
    silent.GetPeer().Shutdown(0);
    RawPeer client;
    client.GetPeer().SetTimeoutTime(kShortTimeout);
    EXPECT_EQ(client.Connect(port), kId(MessageId::ConnectionAttemptFailed));
}

TEST(NetworkKitPeer, AConnectClosedWhileUnderWayFreesItsSlotForTheNextLink)
{
    RawPeer silent;
    const uint16_t port = silent.GetPort();
    silent.GetPeer().Shutdown(0);
    // With room for a single link, the outgoing attempt below uses up the whole host.
    RawPeer host(1);
    // True says that the attempt has begun; no one answers at that port, so it is still open when
    // it is closed.
    ASSERT_TRUE(host.GetPeer().Connect("127.0.0.1", port, {}));
    host.GetPeer().CloseConnection(host.LoopbackAddress(port), true);
    // The visitor takes the slot the abandoned connect held, and must be met as a newcomer.
    RawPeer visitor;
    EXPECT_EQ(visitor.Connect(host.GetPort()), kId(MessageId::ConnectionRequestAccepted));
    EXPECT_TRUE(host.WaitForId(kId(MessageId::NewIncomingConnection)));
}

TEST(NetworkKitPeer, ChecksThePasswordByChallengeWithoutSendingIt)
{
    // Secured, the answer also covers both sides' keys.
    for (const bool secured : {false, true}) {
        RawPeer server(4, secured);
        server.GetPeer().SetIncomingPassword(BytesOf("open sesame"));
        EXPECT_EQ(server.GetPeer().GetIncomingPassword(), "open sesame");
        UdpForwarder forwarder(server.GetPort());
        // Capturing starts before the first client appears, so the whole exchange of every attempt
        // is in the record.
        forwarder.SetCapturing(true);

        struct Case {
            std::string_view password;
            MessageId outcome;
        };
        // A wrong last letter, no password and the right one go to the same server in turn, so the
        // refusals must not spoil the later success.
        for (const Case& attempt :
             {Case{"open sesamo", MessageId::InvalidPassword}, Case{"", MessageId::InvalidPassword},
              Case{"open sesame", MessageId::ConnectionRequestAccepted}}) {
            RawPeer client;
            EXPECT_EQ(client.Connect(forwarder.GetPort(), attempt.password), kId(attempt.outcome))
                << attempt.password << " secured " << secured;
        }
        // The search text is common to the right password and the wrong one, so neither may show
        // up, whichever side would have sent it.
        EXPECT_FALSE(AnyCaptured(forwarder, "sesam"));
    }
}

TEST(NetworkKitPeer, KeepsAtMost255BytesOfAPassword)
{
    const std::string longPassword(300, 'p');
    RawPeer server;
    server.GetPeer().SetIncomingPassword(BytesOf(longPassword));
    EXPECT_EQ(server.GetPeer().GetIncomingPassword(), longPassword.substr(0, 255));
    RawPeer client;
    // The two passwords differ from byte 255 on. The link comes about just because the client's is
    // cut at the same length as the server's.
    EXPECT_EQ(client.Connect(server.GetPort(), longPassword.substr(0, 255) + "different tail"),
              kId(MessageId::ConnectionRequestAccepted));
}

TEST(NetworkKitPeer, ClosingALinkTellsBothSides)
{
    ConnectedPair pair;
    pair.server.GetPeer().CloseConnection(pair.clientAddress, true);
    // No waiting is allowed: the notice must already be queued when CloseConnection returns.
    const auto local = pair.server.WaitForId(kId(MessageId::DisconnectionNotification), std::chrono::milliseconds(0));
    ASSERT_TRUE(local) << "the closing side hears of it before the call returns";
    EXPECT_EQ(local->sender, pair.clientAddress);
    EXPECT_TRUE(pair.client.WaitForId(kId(MessageId::DisconnectionNotification)));
    EXPECT_FALSE(pair.server.GetPeer().IsConnected(pair.clientAddress));
    EXPECT_FALSE(pair.client.GetPeer().IsConnected(pair.serverAddress));
}

TEST(NetworkKitPeer, ClosingWithoutNotificationLeavesTheOtherSideToTimeOut)
{
    ConnectedPair pair(false, false, kShortTimeout);
    // Without the notification the client learns nothing from the server, and its own time-out of
    // one second has to find out. The closing side still gets its notice at once.
    pair.server.GetPeer().CloseConnection(pair.clientAddress, false);
    EXPECT_TRUE(pair.server.WaitForId(kId(MessageId::DisconnectionNotification), std::chrono::milliseconds(0)));
    EXPECT_TRUE(pair.client.WaitForId(kId(MessageId::ConnectionLost)));
}

TEST(NetworkKitPeer, AShutDownDeliversWhatWasSentBeforeItThenTheNotification)
{
    ConnectedPair pair;
    const uint8_t last[] = {210, 1, 2, 3};
    ASSERT_TRUE(pair.server.Send(last, pair.clientAddress));
    pair.server.GetPeer().Shutdown(200);
    // Accepts either packet and then checks which came first. Waiting for 210 alone would not show
    // whether the notification had overtaken it.
    const auto message = pair.client.WaitFor([](const RawPeer::Received& packet) {
        return packet.Id() == 210 || packet.Id() == kId(MessageId::DisconnectionNotification);
    });
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Id(), 210);
    EXPECT_TRUE(pair.client.WaitForId(kId(MessageId::DisconnectionNotification)));
}

TEST(NetworkKitPeer, ABurstOfSendsArrivesWholeAndInOrderBeforeTheShutDown)
{
    constexpr int kBurst = 3000;
    ConnectedPair pair;
    for (int i = 0; i < kBurst; ++i) {
        // The number takes two bytes, low one first: 2999 is 0x0BB7 and goes out as B7 0B. One
        // byte would repeat after 256 messages and hide a larger mix-up.
        const uint8_t message[] = {211, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
        ASSERT_TRUE(pair.server.Send(message, pair.clientAddress));
    }
    pair.server.GetPeer().Shutdown(2000);
    for (int i = 0; i < kBurst; ++i) {
        // Also stops at the notification, so a shutdown that cuts the burst short fails at the
        // missing message instead of waiting for it.
        const auto message = pair.client.WaitFor([](const RawPeer::Received& packet) {
            return packet.Id() == 211 || packet.Id() == kId(MessageId::DisconnectionNotification);
        });
        ASSERT_TRUE(message) << "message " << i;
        ASSERT_EQ(message->bytes, (std::vector<uint8_t>{211, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)}));
    }
    EXPECT_TRUE(pair.client.WaitForId(kId(MessageId::DisconnectionNotification)));
}

TEST(NetworkKitPeer, OnlyALinkThatStopsAcknowledgingPaysForItsBacklog)
{
    // The links would stay for a minute on their own, far longer than the test waits for anything.
    constexpr uint32_t kLongTimeout = 60000;
    RawPeer server(4);
    server.GetPeer().SetTimeoutTime(kLongTimeout);
    UdpForwarder forwarder(server.GetPort());
    RawPeer keeping;
    RawPeer lagging;
    SystemAddress keepingAddress;
    SystemAddress laggingAddress;
    // One client is reached directly and the other through the forwarder, so that the second can
    // be cut off alone. They connect one after the other, which ties each announcement to its
    // client.
    for (auto [client, port, address] : {std::tuple{&keeping, server.GetPort(), &keepingAddress},
                                         std::tuple{&lagging, forwarder.GetPort(), &laggingAddress}}) {
        client->GetPeer().SetTimeoutTime(kLongTimeout);
        ASSERT_EQ(client->Connect(port), kId(MessageId::ConnectionRequestAccepted));
        const auto accepted = server.WaitForId(kId(MessageId::NewIncomingConnection));
        ASSERT_TRUE(accepted);
        *address = accepted->sender;
    }
    // Cut off after connecting, so to the server this is an established link that suddenly stops
    // acknowledging.
    forwarder.SetDropping(UdpForwarder::Direction::ToTarget, true);
    forwarder.SetDropping(UdpForwarder::Direction::FromTarget, true);

    // Each frame's state goes to both players; together the frames hold more than the whole kit may queue, so an owner
    // that waited for the lagging link would stop here until its time-out.
    constexpr int kFrames = 80;
    // 256 KiB for each of 80 frames makes 20 MiB for each player.
    constexpr size_t kStateBytes = 256 * 1024;
    std::vector<uint8_t> state(kStateBytes);
    for (int frame = 0; frame < kFrames; ++frame) {
        state[0] = 215;
        state[1] = static_cast<uint8_t>(frame);
        ASSERT_TRUE(server.Send(state, keepingAddress));
        // The result is left unchecked because it may turn false during the loop, once the server
        // has given up the link.
        server.Send(state, laggingAddress);
        // Waiting in each frame shows that the good link keeps moving while the other one's
        // backlog grows.
        const auto got = keeping.WaitFor([](const RawPeer::Received& packet) { return packet.Id() == 215; });
        ASSERT_TRUE(got) << "frame " << frame;
        ASSERT_EQ(got->bytes.size(), kStateBytes);
        ASSERT_EQ(got->bytes[1], static_cast<uint8_t>(frame));
    }
    // With time-outs of a minute, a loss reported this early comes from the backlog and not from
    // silence.
    const auto lost = server.WaitFor([&](const RawPeer::Received& packet) {
        return packet.Id() == kId(MessageId::ConnectionLost) && packet.sender == laggingAddress;
    });
    EXPECT_TRUE(lost);
    EXPECT_TRUE(server.GetPeer().IsConnected(keepingAddress));
    EXPECT_FALSE(server.GetPeer().IsConnected(laggingAddress));

    // Once its datagrams pass again, the lagging player hears that it was dropped.
    forwarder.SetDropping(UdpForwarder::Direction::ToTarget, false);
    forwarder.SetDropping(UdpForwarder::Direction::FromTarget, false);
    EXPECT_TRUE(lagging.WaitForId(kId(MessageId::ConnectionLost)));
}

TEST(NetworkKitPeer, OneSendReachesEachOfItsTargetsAndOnlyThem)
{
    for (const bool secured : {false, true}) {
        RawPeer server(4, secured);
        std::vector<std::unique_ptr<RawPeer>> clients;
        std::vector<SystemAddress> addresses;
        // Connecting one at a time keeps clients[i] and addresses[i] the same player.
        for (int i = 0; i < 3; ++i) {
            auto& client = clients.emplace_back(std::make_unique<RawPeer>());
            ASSERT_EQ(client->Connect(server.GetPort()), kId(MessageId::ConnectionRequestAccepted));
            const auto accepted = server.WaitForId(kId(MessageId::NewIncomingConnection));
            ASSERT_TRUE(accepted);
            addresses.push_back(accepted->sender);
        }
        // Looks into the vector's own storage, so no address may be added after this.
        const std::span<const SystemAddress> firstTwo(addresses.data(), 2);
        for (uint8_t i = 0; i < 100; ++i) {
            const uint8_t message[] = {212, i};
            ASSERT_TRUE(
                server.GetPeer().Send(message, PacketPriority::High, PacketReliability::ReliableOrdered, 0, firstTwo));
        }
        // A target without a link fails the call but not the others' copies.
        const SystemAddress stranger = server.LoopbackAddress(1);
        const std::array<SystemAddress, 2> withStranger = {addresses[0], stranger};
        const uint8_t last[] = {213};
        // The call as a whole reports failure because of the stranger, yet the first client must
        // still get its copy, as checked below.
        EXPECT_FALSE(
            server.GetPeer().Send(last, PacketPriority::High, PacketReliability::ReliableOrdered, 0, withStranger));
        for (int c = 0; c < 2; ++c) {
            for (uint8_t i = 0; i < 100; ++i) {
                // The predicate takes any 212 and the contents are compared afterwards, so a lost,
                // doubled or misplaced message shows as a wrong number.
                const auto got =
                    clients[c]->WaitFor([](const RawPeer::Received& packet) { return packet.Id() == 212; });
                ASSERT_TRUE(got) << "secured " << secured << ", client " << c << ", message " << int(i);
                EXPECT_EQ(got->bytes, (std::vector<uint8_t>{212, i}));
            }
        }
        EXPECT_TRUE(clients[0]->WaitForId(213));
        // The second client was a target of the 212s but not of the last send, and the third was a
        // target of neither; a stray copy would arrive within these waits.
        EXPECT_FALSE(clients[1]->WaitForId(213, std::chrono::milliseconds(300)));
        EXPECT_FALSE(clients[2]->WaitForId(212, std::chrono::milliseconds(300)));
    }
}

TEST(NetworkKitPeer, ALinkThatFallsSilentIsLost)
{
    ConnectedPair pair(false, true, kShortTimeout);
    // The link is already up when both directions go dead, so this is silence on a live link and
    // not a failed connect.
    pair.forwarder->SetDropping(UdpForwarder::Direction::ToTarget, true);
    pair.forwarder->SetDropping(UdpForwarder::Direction::FromTarget, true);
    const auto lost = pair.client.WaitForId(kId(MessageId::ConnectionLost));
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->sender, pair.serverAddress);
}

TEST(NetworkKitPeer, AStalledOwnerKeepsItsLinks)
{
    ConnectedPair pair(false, false, kShortTimeout);
    // Both sides get the short time-out, so either one would drop the link if it depended on its
    // owner receiving.
    pair.server.GetPeer().SetTimeoutTime(kShortTimeout);
    // Neither owner receives for well past the time-out, as during a level load; the service threads keep the link.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kShortTimeout));
    const uint8_t afterwards[] = {211};
    ASSERT_TRUE(pair.client.Send(afterwards, pair.serverAddress));
    EXPECT_TRUE(pair.server.WaitForId(211));
    // The message getting through is not enough; neither owner may have been told of a loss in
    // between.
    for (RawPeer* side : {&pair.server, &pair.client})
        for (const auto& packet : side->TakeOthers())
            EXPECT_NE(packet.Id(), kId(MessageId::ConnectionLost));
}

TEST(NetworkKitPeer, TurnsTimestampsIntoTheReceiversClock)
{
    RawPeer server(2);
    // Each form gives the first byte of a header and the header's full length, so the receiver
    // knows where a timestamp behind it would start.
    const RelayForm relayForms[] = {{0xD1, 1}, {0xD2, 7}};
    server.GetPeer().SetRelayForms(relayForms);
    // A player started later has a clock that runs behind ours by at least this much.
    constexpr uint32_t kHeadStart = 2000;
    if (GetTime() < kHeadStart)
        std::this_thread::sleep_for(std::chrono::milliseconds(kHeadStart - GetTime()));
    // A time at the start or behind a relay form's header is converted; behind another header it is left alone.
    struct Case {
        const char* header;
        uint8_t id;
        size_t headerBytes;
        bool isConverted;
    };
    constexpr Case kCases[] = {{"", kId(MessageId::Timestamp), 0, true},
                               {"d1", 0xD1, 1, true},
                               {"d2010203040506", 0xD2, 7, true},
                               {"d3", 0xD3, 1, false}};
    std::vector<std::string> script;
    // One line of script for each case, with the payload byte c8 and the header in hexadecimal;
    // the first case has an empty header.
    for (const Case& stampCase : kCases)
        script.push_back(std::string("stamped c8 ") + stampCase.header);
    // A separate process is needed because peers in this one would share a clock, and a missing
    // conversion would go unnoticed.
    std::vector<std::string> arguments{VORNA_NETWORK_PEERS, "raw", std::to_string(server.GetPort()), ""};
    arguments.insert(arguments.end(), script.begin(), script.end());
    ChildProcess later(arguments);
    for (const Case& stampCase : kCases) {
        SCOPED_TRACE(stampCase.header);
        // The length is part of the match: header, timestamp header and one payload byte, so 7 +
        // kTimestampHeaderBytes + 1 for the 0xD2 case.
        const auto stamped = server.WaitFor([&](const RawPeer::Received& packet) {
            return packet.Id() == stampCase.id &&
                   packet.bytes.size() == stampCase.headerBytes + kTimestampHeaderBytes + 1;
        });
        // Read after the packet has arrived, so a correctly converted time cannot lie ahead of it.
        const uint32_t now = GetTime();
        ASSERT_TRUE(stamped);
        EXPECT_EQ(stamped->bytes.back(), 0xC8);
        uint32_t local = 0;
        // Skips the relay header and the timestamp's own id byte. The four bytes may start at an
        // odd place, hence the copy instead of a cast.
        std::memcpy(&local, stamped->bytes.data() + stampCase.headerBytes + 1, 4);
        // Unsigned subtraction seen as signed stays right when the clock wraps. With now at 5000,
        // a converted stamp of 4990 gives 10, while one left in a clock 2000 behind gives about
        // 2000; the limit of 1000 lies between them.
        const auto age = static_cast<int32_t>(now - local);
        EXPECT_GE(age, 0) << "not after the moment it was received";
        if (stampCase.isConverted)
            EXPECT_LT(age, int32_t{kHeadStart} / 2) << "far nearer than the clocks are apart";
        else
            EXPECT_GE(age, int32_t{kHeadStart} / 2) << "still in the sender's clock";
    }
    EXPECT_EQ(later.Wait(), 0);
}

TEST(NetworkKitPeer, CallsRemoteProceduresByName)
{
    ConnectedPair pair;
    pair.server.GetPeer().RegisterAsRemoteProcedureCall("Greet", &RecordCall);
    BitStream arguments;
    const uint16_t thirteenBits = 0x1ABC;
    // Thirteen bits are all of 0xBC and the low five of 0x1A, so the stream holds BC D0. An odd
    // count shows that the length travels in bits and is not rounded up to bytes.
    arguments.WriteBits(reinterpret_cast<const uint8_t*>(&thirteenBits), 13);
    const uint32_t sentAt = GetTime();
    ASSERT_TRUE(pair.client.GetPeer().Rpc("Greet", &arguments, PacketPriority::High, PacketReliability::ReliableOrdered,
                                          0, pair.serverAddress, false, sentAt));
    ASSERT_TRUE(ReceiveUntilCalled(pair.server.GetPeer()));
    EXPECT_EQ(gLastCall.name, "Greet");
    EXPECT_EQ(gLastCall.bits, 13u);
    EXPECT_EQ(gLastCall.input, std::vector<uint8_t>(arguments.GetData(), arguments.GetData() + 2));
    EXPECT_EQ(gLastCall.sender, pair.clientAddress);
    // One process, one clock: only the link's offset stands between them. It is measured to the millisecond from the
    // quickest exchange so far, which may have lost half its round trip on one leg of a busy machine.
    const int32_t slack = 1 + std::max(0, pair.server.GetPeer().GetLastPing(pair.clientAddress)) / 2;
    EXPECT_LE(std::abs(static_cast<int32_t>(gLastCall.timestamp - sentAt)), slack);

    // Without a handler the caller gets the packet and an error text from decoding it.
    ASSERT_TRUE(pair.client.GetPeer().Rpc("Nobody", nullptr, PacketPriority::High, PacketReliability::ReliableOrdered,
                                          0, pair.serverAddress, false, std::nullopt));
    // With no handler under that name, Receive passes the packet on to the owner, where it can be
    // waited for like any other.
    const auto call = pair.server.WaitForId(kId(MessageId::Rpc));
    ASSERT_TRUE(call);
    // Given the same bytes again, the decoder returns a text that names the missing procedure; a
    // result without a value would mean success.
    const auto error = pair.server.GetPeer().HandleRpcPacket(call->bytes.data(),
                                                             static_cast<uint32_t>(call->bytes.size()), call->sender);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Nobody"), std::string::npos);
    // The right id with a single byte behind it: the decoder must answer with an error too,
    // although there is no complete call to read.
    const uint8_t damaged[] = {kId(MessageId::Rpc), 0xFF};
    EXPECT_TRUE(pair.server.GetPeer().HandleRpcPacket(damaged, 2, call->sender));
}

TEST(NetworkKitSecurity, ACapturedDatagramShowsAnRpcsStringOnlyWithoutIt)
{
    for (const bool secured : {false, true}) {
        ConnectedPair pair(secured, true);
        // Capturing starts once the link is up, so the record holds the call and not the
        // handshake.
        pair.forwarder->SetCapturing(true);
        pair.server.GetPeer().RegisterAsRemoteProcedureCall("Whisper", &RecordCall);
        BitStream arguments;
        EncodeString("the crystal lies under the bridge", kScriptStringCharacterLimit, arguments);
        ASSERT_TRUE(pair.client.GetPeer().Rpc("Whisper", &arguments, PacketPriority::High,
                                              PacketReliability::ReliableOrdered, 0, pair.serverAddress, false,
                                              std::nullopt));
        ASSERT_TRUE(ReceiveUntilCalled(pair.server.GetPeer()));
        EXPECT_EQ(gLastCall.name, "Whisper");
        // The unsecured round proves that the search does find the text on the wire. Without it,
        // finding nothing in the secured round would show little.
        EXPECT_EQ(AnyCaptured(*pair.forwarder, "crystal lies"), !secured) << "secured " << secured;
    }
}

TEST(NetworkKitSecurity, AFlippedByteIsReportedAsTamperingAndDropped)
{
    ConnectedPair pair(true, true);
    pair.forwarder->FlipNextDatagram(UdpForwarder::Direction::ToTarget, 150);
    // Long enough that the datagram carrying it has a byte 150 to flip.
    std::vector<uint8_t> tampered(200, 0x33);
    tampered[0] = 212;
    ASSERT_TRUE(pair.client.Send(tampered, pair.serverAddress));
    const auto report = pair.server.WaitForId(kId(MessageId::ModifiedPacket));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->sender, pair.clientAddress);
    EXPECT_TRUE(pair.forwarder->HasFlipped());

    // The link must survive the report, so an untouched message still gets through.
    const uint8_t next[] = {213};
    ASSERT_TRUE(pair.client.Send(next, pair.serverAddress));
    EXPECT_TRUE(pair.server.WaitForId(213));
    // The owner gets the report in place of the damaged message, never the message itself.
    for (const auto& packet : pair.server.TakeOthers())
        EXPECT_NE(packet.Id(), 212);
}

TEST(NetworkKitPeer, AnswersAnUnconnectedPingOnlyWhileAccepting)
{
    RawPeer accepting(2);
    RawPeer full(1);
    // Closed to newcomers by its limit and not by being occupied, which spares the test another
    // client.
    full.GetPeer().SetMaximumIncomingConnections(0);
    RawPeer pinger;
    const auto pongFrom = [&](uint16_t port) {
        // The port is captured by value because the returned predicate outlives this call.
        return [port](const RawPeer::Received& packet) {
            return packet.Id() == kId(MessageId::Pong) && packet.sender.port == port;
        };
    };
    pinger.GetPeer().Ping("127.0.0.1", full.GetPort(), true);
    pinger.GetPeer().Ping("127.0.0.1", accepting.GetPort(), true);
    EXPECT_TRUE(pinger.WaitFor(pongFrom(accepting.GetPort())));
    // Asked without the condition, the full peer answers; an answer to the first ping would have come before it.
    pinger.GetPeer().Ping("127.0.0.1", full.GetPort(), false);
    EXPECT_TRUE(pinger.WaitFor(pongFrom(full.GetPort())));
    EXPECT_FALSE(pinger.WaitFor(pongFrom(full.GetPort()), std::chrono::milliseconds(0)));
}

TEST(NetworkKitPeer, MeasuresTheRoundTripOfALink)
{
    ConnectedPair pair;
    pair.client.GetPeer().SetOccasionalPing(true);
    // Zero is a valid result, as a round trip on loopback can take less than a millisecond; -1 is
    // kept for an address without a link.
    EXPECT_GE(pair.client.GetPeer().GetLastPing(pair.serverAddress), 0);
    EXPECT_EQ(pair.client.GetPeer().GetLastPing(pair.client.LoopbackAddress(1)), -1);
}

TEST(NetworkKitPeer, JunkDatagramsLeaveTheLinkStanding)
{
    ConnectedPair pair;
    // Lengths from one byte to 600, so that both checks on short input and the reading of longer
    // input are reached.
    const std::vector<std::vector<uint8_t>> junk{{0x00},
                                                 {0x56, 0x52, 0x4E, 0x4B, 'P'},
                                                 {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                                 std::vector<uint8_t>(600, 0xA5)};
    for (const auto& datagram : junk)
        RawPeer::SendDatagram(pair.server.GetPort(), datagram);
    // An ordinary message afterwards shows that the server still receives and has kept the link.
    const uint8_t afterwards[] = {214};
    ASSERT_TRUE(pair.client.Send(afterwards, pair.serverAddress));
    EXPECT_TRUE(pair.server.WaitForId(214));
    EXPECT_TRUE(pair.server.GetPeer().IsConnected(pair.clientAddress));
}

TEST(NetworkKitPeer, WritesARelayHeaderAheadOfAProxiedCall)
{
    ConnectedPair pair;
    // The two halves of the port differ, so its byte order shows: 0x1234 is expected as 34 12,
    // while the address keeps the order in which it is written.
    const SystemAddress relayTarget = SystemAddress::FromString("10.1.2.3", 0x1234);
    ASSERT_TRUE(pair.client.GetPeer().Rpc("Relayed", nullptr, PacketPriority::High, PacketReliability::ReliableOrdered,
                                          0, pair.serverAddress, false, std::nullopt, RelayHeader{77, std::nullopt}));
    ASSERT_TRUE(pair.client.GetPeer().Rpc("Relayed", nullptr, PacketPriority::High, PacketReliability::ReliableOrdered,
                                          0, pair.serverAddress, false, std::nullopt, RelayHeader{78, relayTarget}));
    const auto toServer = pair.server.WaitForId(77);
    const auto toClient = pair.server.WaitForId(78);
    ASSERT_TRUE(toServer && toClient);
    // Without a target the header is the single id byte, and the call follows directly.
    EXPECT_EQ(toServer->bytes[1], kId(MessageId::Rpc));
    // One id byte, four of address and two of port put the call's id at index 7, so there must be
    // at least eight bytes before they are compared.
    ASSERT_GT(toClient->bytes.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(toClient->bytes.begin() + 1, toClient->bytes.begin() + 8),
              (std::vector<uint8_t>{10, 1, 2, 3, 0x34, 0x12, kId(MessageId::Rpc)}));
}

TEST(NetworkKitPeer, LetsAnAttachedPlugInTakePacketsFirst)
{
    // Returning true from OnReceive takes the packet away from the owner. The object is declared
    // before the pair, so it outlives the peer it is attached to.
    struct Swallower : PeerPlugin {
        void Update(Peer&) override { ++updates; }
        bool OnReceive(Peer&, Packet& packet) override { return packet.data[0] == 220; }
        int updates = 0;
    } plugin;
    ConnectedPair pair;
    pair.server.GetPeer().AttachPlugin(plugin);
    const uint8_t taken[] = {220};
    const uint8_t passed[] = {221};
    ASSERT_TRUE(pair.client.Send(taken, pair.serverAddress));
    // Sent second as a marker: when 221 arrives, 220 has had its chance to show up as well.
    ASSERT_TRUE(pair.client.Send(passed, pair.serverAddress));
    EXPECT_TRUE(pair.server.WaitForId(221));
    // Shows that the peer also calls Update on an attached plug-in, apart from any packet.
    EXPECT_GT(plugin.updates, 0);
    pair.server.GetPeer().DetachPlugin(plugin);
    for (const auto& packet : pair.server.TakeOthers())
        EXPECT_NE(packet.Id(), 220);
}

/*
 * Drives a server and a client manager through a proxy in the same process and checks what
 * scripts, log and peers see. A test starts the proxy, points a manager at it, then initialises
 * the server or connects the client. UpdateUntil moves the network on until a condition holds, and
 * the proxy takes part through the callback left in alsoEachRound. RPCs heard by either manager
 * land in one global list, told apart by the receiving peer. Where a test needs exact bytes or a
 * peer that breaks the rules, it uses raw peers instead.
 */
#include "Tests/Runtime/Network/NetworkFixture.h"
#include "Tests/Support/NetworkPeers/ProxyServer.h"
#include "Tests/Support/NetworkPeers/RawPeer.h"

#include <optional>

namespace Vorna {
namespace {

using NetworkKit::BitStream;
using NetworkKit::SystemAddress;

/// What the test's RPC heard, on whichever manager.
struct HeardCall {
    // Address of the peer that ran the callback. It is compared but not dereferenced, and tells
    // the server's calls from the client's.
    const NetworkKit::Peer* recipient;
    SystemAddress sender;
};
// Global because the RPC callback is a plain function with no fixture to write to. It keeps
// growing, so a test that waits for a new call must clear the old ones first.
std::vector<HeardCall> gHeardCalls;

void OnTestCall(const NetworkKit::RpcParameters& parameters)
{
    gHeardCalls.push_back({parameters.recipient, parameters.sender});
}

constexpr const char* kTestCall = "ProxiedCall";
constexpr const char* kPassword = "proxy secret";

class NetworkProxy : public NetworkFixture {
protected:
    // Entries left by an earlier test in the same process could satisfy HeardCallOn at once, with
    // pointers to peers that are gone.
    NetworkProxy() { gHeardCalls.clear(); }

    // Replaces any earlier proxy, so a reference returned before no longer holds. A call also adds
    // one more poll callback, which is why tests that start a proxy per round clear alsoEachRound
    // before the next.
    ProxyServer& StartProxy(const std::string& password = kPassword)
    {
        proxy.emplace(0, 0, password);
        // Captures the fixture and looks the proxy up when it runs, so it polls whichever proxy is
        // current.
        alsoEachRound.push_back([this] { proxy->Poll(); });
        return *proxy;
    }

    // Needs StartProxy to have run, since the port is read from the proxy. The settings stay on
    // the manager until changed, so a test that goes on to use it without a proxy must switch them
    // off.
    void UseProxy(NetworkManager& manager, const std::string& password = kPassword)
    {
        manager.SetUseProxy(true);
        manager.SetProxyIP("127.0.0.1");
        manager.SetProxyPort(proxy->GetPort());
        manager.SetProxyPassword(password);
    }

    /// Starts the server behind the proxy, up to its relay port.
    void StartServerBehindProxy()
    {
        UseProxy(server);
        ASSERT_EQ(server.InitializeServer(4, 0), 0);
        // The return value of InitializeServer is not enough: callers connect to the relay port
        // next, and that is known once the proxy has answered, which the argument -2 reports.
        ASSERT_TRUE(UpdateUntil([&] { return Heard(MessageID::OnServerInitialized, -2); }));
    }

    // Both managers register the same callback, so a call heard by the server must not count for
    // the client. The receiving peer decides.
    bool HeardCallOn(NetworkManager& manager) const
    {
        return std::ranges::any_of(gHeardCalls,
                                   [&](const HeardCall& call) { return call.recipient == &manager.GetPeer(); });
    }

    // Empty until StartProxy fills it, so UseProxy and StartServerBehindProxy come after that
    // call.
    std::optional<ProxyServer> proxy;
};

// The manager is a server as soon as InitializeServer returns, while the script message follows
// later, with -2 as its argument. From then on the special player id yields the relay port and its
// address. On the client, which has no proxied server of its own, the same id yields port 0.
TEST_F(NetworkProxy, AServerBehindTheProxyIsSeenFromOutsideAsPlayerMinusTwoAtTheRelayPort)
{
    StartProxy();
    UseProxy(server);
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    EXPECT_TRUE(server.IsServer());
    ASSERT_TRUE(UpdateUntil([&] { return Heard(MessageID::OnServerInitialized, -2); }));
    // The server waits for the proxy before it tells the scripts it is up.
    EXPECT_FALSE(Heard(MessageID::OnServerInitialized, 0));
    EXPECT_NE(proxy->GetRelayPort(), 0);
    EXPECT_EQ(server.GetPlayerPort(NetworkManager::kProxiedServerPlayerID), proxy->GetRelayPort());
    EXPECT_EQ(server.GetPlayerIPAddress(NetworkManager::kProxiedServerPlayerID), "127.0.0.1");
    EXPECT_EQ(client.GetPlayerPort(NetworkManager::kProxiedServerPlayerID), 0);
}

// InitializeServer returns 0 in both cases, because the refusal arrives later as a message. A
// wrong password gives OnFailedToConnect with 22; a proxy that accepts the password but grants no
// relay port gives OnServerInitialized with -1. Neither may announce -2 or leave a port under the
// proxied server's id.
TEST_F(NetworkProxy, AServerThatTheProxyTurnsAwayHearsWhy)
{
    struct Case {
        const char* password;
        bool isGranting;
        MessageID heard;
        int32_t argument;
        const char* logged;
    };
    const Case cases[] = {
        {"wrong", true, MessageID::OnFailedToConnect, 22, "The proxy server is using a password"},
        {kPassword, false, MessageID::OnServerInitialized, -1, nullptr},
    };
    for (const Case& c : cases) {
        StartProxy();
        // Set before the server starts, so that its request already meets the chosen answer.
        proxy->SetGrantingRelayPorts(c.isGranting);
        UseProxy(server, c.password);
        // Messages of the round before would otherwise still be there to satisfy or spoil the
        // checks on Heard.
        listener.heard.clear();
        ASSERT_EQ(server.InitializeServer(4, 0), 0) << c.password;
        EXPECT_TRUE(UpdateUntil([&] { return Heard(c.heard, c.argument); })) << c.argument;
        // A null text marks a case with no log line to look for.
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(Heard(MessageID::OnServerInitialized, -2));
        EXPECT_EQ(server.GetPlayerPort(NetworkManager::kProxiedServerPlayerID), 0);
        // The next StartProxy adds its own callback; with the old one left in place the new proxy
        // would be polled twice a round.
        alsoEachRound.clear();
        server.Disconnect(0);
    }
}

/// The default proxy host is empty: a game that names no proxy reaches none, not even one on this machine.
TEST_F(NetworkProxy, WithoutAProxyAddressNothingIsJoined)
{
    // A proxy does run here, and both managers get its port and password but no address. Its zero
    // counts at the end therefore show that it was not reached by default.
    ProxyServer& local = StartProxy();
    for (NetworkManager* manager : {&client, &server}) {
        manager->SetUseProxy(true);
        manager->SetProxyPort(local.GetPort());
        manager->SetProxyPassword(kPassword);
    }
    // This failure is known inside the call and returned as -2, unlike a refusal by a running
    // proxy, which comes later as a message.
    EXPECT_EQ(client.Connect("127.0.0.1", 4321, 0, ""), -2);
    EXPECT_TRUE(log.Contains("Cannot resolve proxy address"));
    EXPECT_TRUE(log.Contains("Failed to connect to proxy server at 0.0.0.0:"));
    // The server is expected to log the same text as the client just did, so the client's lines
    // are taken out first.
    log.Take();
    // The server runs on without its proxy.
    EXPECT_EQ(server.InitializeServer(4, 0), 0);
    EXPECT_TRUE(server.IsServer());
    EXPECT_TRUE(log.Contains("Failed to connect to proxy server at 0.0.0.0:"));
    // Nothing is expected to happen, so there is no condition to wait for. The extra rounds give a
    // mistaken join time to show.
    UpdateForAWhile();
    EXPECT_EQ(local.GetRelayPort(), 0);
    EXPECT_EQ(local.GetClientCount(), 0u);
    EXPECT_FALSE(Heard(MessageID::OnServerInitialized, -2));
}

/// A client behind a proxy names the server it wants; a plain client joins a server behind one at its relay port.
/// Either way the proxy carries the handshake, the buffer's replay, calls both ways, view-id batches and the
/// removal of buffered calls, and the client's loss reaches the server.
TEST_F(NetworkProxy, AProxiedClientJoinsCallsBothWaysFetchesBatchesAndIsHeardLeaving)
{
    // Both rounds share the same managers, so a round ends by disconnecting them and switching the
    // proxy off on both. In the second round the client must be plain, or it would go through the
    // proxy as well.
    for (const bool isClientBehindProxy : {true, false}) {
        SCOPED_TRACE(isClientBehindProxy ? "client behind the proxy" : "server behind the proxy");
        listener.heard.clear();
        StartProxy();
        server.RegisterRPC(kTestCall, &OnTestCall);
        client.RegisterRPC(kTestCall, &OnTestCall);
        if (isClientBehindProxy) {
            ASSERT_EQ(server.InitializeServer(4, 0), 0);
            UseProxy(client);
            ASSERT_EQ(client.Connect("127.0.0.1", GetServerPort(), 0, ""), 0);
        } else {
            StartServerBehindProxy();
            ASSERT_EQ(client.Connect("127.0.0.1", proxy->GetRelayPort(), 0, ""), 0);
        }
        BitStream noArguments;
        // Buffered before the updates that complete the join, so the client hears it through the
        // replay of the buffer.
        server.BufferRPC(kTestCall, 0, {}, 0, noArguments);
        // The two sides finish the join at different moments. The record read next exists once the
        // server counts the player.
        ASSERT_TRUE(UpdateUntil([&] { return client.IsClient() && server.GetPlayerCount() == 1; }));
        // A copy, because the id is still needed after the player has left.
        const PlayerRecord joined = server.GetPlayerRecords()[0];
        EXPECT_TRUE(joined.isProxied);
        EXPECT_TRUE(Heard(MessageID::OnPlayerConnected, joined.playerID));
        // The client sees as its server the endpoint it talks to: the proxy's own port when the
        // client is behind it, the relay port when the server is.
        EXPECT_EQ(client.GetServerAddress().port, isClientBehindProxy ? proxy->GetPort() : proxy->GetRelayPort());
        EXPECT_TRUE(UpdateUntil([&] { return HeardCallOn(client); })) << "the buffered call";

        // Forgets the replayed call, which would otherwise satisfy the later wait for the server's
        // call to the client.
        gHeardCalls.clear();
        client.PerformRPC(kTestCall, 0, noArguments, {}, 0);
        ASSERT_TRUE(UpdateUntil([&] { return HeardCallOn(server); }));
        EXPECT_EQ(gHeardCalls.back().sender, joined.address);
        server.PerformRPC(kTestCall, 2, noArguments, {}, 0);
        EXPECT_TRUE(UpdateUntil([&] { return HeardCallOn(client); }));

        // The first batches hold 100 ids; taking most of them asks for more, which arrive through the proxy.
        const int32_t batchesBefore = int32_t(client.GetViewIDAllocator().GetAvailableRanges().size());
        for (int i = 0; i < 99; ++i)
            ASSERT_FALSE(client.AllocateViewID().IsUnassigned());
        // No update has run since the ids were taken, so the answer to the request cannot have
        // come in yet.
        EXPECT_GT(client.GetViewIDAllocator().GetPendingBatches(), 0);
        ASSERT_TRUE(UpdateUntil([&] { return client.GetViewIDAllocator().GetPendingBatches() == 0; }));
        EXPECT_GE(int32_t(client.GetViewIDAllocator().GetAvailableRanges().size()), 1);
        EXPECT_GE(batchesBefore, 1);

        // The -1 matches any player and ~0u has all group bits set, so the server's buffer must
        // end up empty.
        client.RemoveRPCs(-1, {}, ~0u);
        EXPECT_TRUE(UpdateUntil([&] { return server.GetRPCBuffer().empty(); }));

        client.Disconnect(100);
        EXPECT_TRUE(UpdateUntil([&] { return Heard(MessageID::OnPlayerDisconnected, joined.playerID); }));
        EXPECT_EQ(server.GetPlayerCount(), 0);
        alsoEachRound.clear();
        server.Disconnect(0);
        client.SetUseProxy(false);
        server.SetUseProxy(false);
    }
}

/// Once the proxy accepts, a client names to it the server, the password it joins with and whether it uses NAT.
TEST_F(NetworkProxy, AClientNamesItsServerPasswordAndNatFlagToTheProxy)
{
    // The two cases flip both optional parts together: no password without NAT, then a password
    // containing a space with NAT.
    struct Case {
        const char* password;
        bool useNat;
    };
    for (const Case& c : {Case{"", false}, Case{"pass word", true}}) {
        SCOPED_TRACE(c.password);
        // This raw peer plays the proxy and records what arrives. The vector holds pointers, so
        // the reference stays valid when it grows.
        RawPeer& proxyPeer = *rawPeers.emplace_back(std::make_unique<RawPeer>());
        // Port 0 lets the system choose a free port, which is read back below for the client.
        ASSERT_TRUE(proxyPeer.peer.Startup(4, 1, {0, "127.0.0.1"}));
        proxyPeer.peer.SetMaximumIncomingConnections(2);
        client.SetUseProxy(true);
        client.SetProxyIP("127.0.0.1");
        client.SetProxyPort(proxyPeer.peer.GetInternalId().port);
        client.SetUseNat(c.useNat);
        ASSERT_EQ(client.Connect("127.0.0.1", 4321, 0, c.password), 0);
        const auto isInit = [](const std::vector<uint8_t>& packet) {
            return packet[0] == ToUnderlying(NetworkMessageID::ProxyClientInit);
        };
        ASSERT_TRUE(UpdateUntil([&] { return std::ranges::any_of(proxyPeer.received, isInit); }));

        // Can be dereferenced without a check, since the wait above ended on the same predicate.
        const std::vector<uint8_t>& init = *std::ranges::find_if(proxyPeer.received, isInit);
        BitStream stream(init.data(), init.size(), false);
        uint8_t id = 0;
        uint32_t version = 0, trailer = 0;
        SystemAddress named;
        // Starts as the opposite of the expected flag, so a read that left it untouched would fail
        // the comparison.
        bool hasPassword = false, useNat = !c.useNat;
        // The fields carry no tags, so the order of the reads is the layout: id, version, address,
        // port, then a flag telling whether a password follows.
        ASSERT_TRUE(stream.Read(id) && stream.Read(version) && stream.Read(named.binaryAddress) &&
                    stream.Read(named.port) && stream.Read(hasPassword));
        EXPECT_EQ(id, ToUnderlying(NetworkMessageID::ProxyClientInit));
        EXPECT_EQ(version, 1u);
        EXPECT_EQ(named, SystemAddress::FromString("127.0.0.1", 4321));
        EXPECT_EQ(hasPassword, *c.password != 0);
        // With an empty password the NAT flag comes straight after the false flag. With "pass
        // word" a length of 9 and nine characters stand between them, so skipping this branch
        // would misread what follows.
        if (hasPassword) {
            uint32_t length = 0;
            ASSERT_TRUE(stream.Read(length));
            ASSERT_EQ(length, std::string_view(c.password).size());
            std::string password(length, '\0');
            ASSERT_TRUE(stream.ReadBytes(password.data(), length));
            EXPECT_EQ(password, c.password);
        }
        ASSERT_TRUE(stream.Read(useNat) && stream.Read(trailer));
        EXPECT_EQ(useNat, c.useNat);
        EXPECT_EQ(trailer, 1u);
        // Fewer than eight unread bits means that at most the rest of the last byte is left, so no
        // further field follows the trailer.
        EXPECT_LT(stream.GetNumberOfUnreadBits(), 8u);
        client.Disconnect(0);
        client.SetUseNat(false);
        client.SetUseProxy(false);
    }
}

/// Relayed messages come only from a proxy and speak only for the players it brought.
TEST_F(NetworkProxy, RelayedMessagesFromAnyoneButTheProxyAreDropped)
{
    StartProxy();
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    UseProxy(client);
    ASSERT_EQ(client.Connect("127.0.0.1", GetServerPort(), 0, ""), 0);
    ASSERT_TRUE(UpdateUntil([&] { return client.IsClient() && server.GetPlayerCount() == 1; }));
    const PlayerRecord proxied = server.GetPlayerRecords()[0];
    // Connected to the server but without having sent ClientInit, so it is neither a player nor
    // the proxy.
    RawPeer& stranger = ConnectRawPeer();

    // Builds a relayed message by hand: the id, the four address bytes as they lie in memory, the
    // port with its low byte first, then the inner message. Port 9 becomes the bytes 9 and 0.
    const auto relayed = [](const SystemAddress& source, std::vector<uint8_t> message) {
        std::vector<uint8_t> bytes{ToUnderlying(NetworkMessageID::ProxyRelayedMessage)};
        const auto* ip = reinterpret_cast<const uint8_t*>(&source.binaryAddress);
        bytes.insert(bytes.end(), ip, ip + 4);
        bytes.push_back(uint8_t(source.port));
        bytes.push_back(uint8_t(source.port >> 8));
        bytes.insert(bytes.end(), message.begin(), message.end());
        return bytes;
    };
    // An address no player has, so a relayed ClientInit from it would bring a new player if it
    // were taken.
    const SystemAddress newcomer = SystemAddress::FromString("127.0.0.1", 9);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        // A second relay may not speak for the first one's player, nor bring players while the first has some.
        {relayed(proxied.address, {ToUnderlying(NetworkMessageID::DisconnectionNotification)}), "not its proxy"},
        {relayed(newcomer, {ToUnderlying(NetworkMessageID::ClientInit), 1, 0, 0, 0}), "not its proxy"},
        // The relayed id would lie past the end.
        {relayed(proxied.address, {}), "relayed message from"},
        {relayed(proxied.address, {ToUnderlying(NetworkMessageID::Timestamp), 1, 2, 3, 4}), "relayed message from"},
        {{ToUnderlying(NetworkMessageID::ProxyInit), 1, 0, 0, 0, 0x10, 0x27}, "not the proxy of this server"},
    };
    for (const Case& c : cases) {
        // Several cases expect the same text, so a line left from the case before would let the
        // next one pass unseen.
        log.Take();
        SendRaw(stranger, c.bytes, stranger.lastSender);
        EXPECT_TRUE(UpdateUntil([&] { return log.Contains(c.logged); })) << c.logged;
    }
    // After all the forged messages the proxied player is still there and alone, and the forged
    // ProxyInit has not led to an announcement with -2.
    EXPECT_EQ(server.GetPlayerIDs(), std::vector<int32_t>{proxied.playerID});
    EXPECT_FALSE(Heard(MessageID::OnPlayerDisconnected, proxied.playerID));
    EXPECT_FALSE(Heard(MessageID::OnServerInitialized, -2));

    // A player is no proxy, not even for itself.
    server.RegisterRPC(kTestCall, &OnTestCall);
    log.Take();
    RawPeer& player = ConnectRawPeer();
    // The same five bytes that were refused when relayed for the newcomer. Sent directly, they
    // make their sender an ordinary player.
    const std::vector<uint8_t> init{ToUnderlying(NetworkMessageID::ClientInit), 1, 0, 0, 0};
    SendRaw(player, init, player.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPlayerCount() == 2; }));
    // The notice names the proxied player, who would be removed if the server took it. The count
    // of two afterwards shows that both players stayed.
    SendRaw(player, relayed(proxied.address, {ToUnderlying(NetworkMessageID::DisconnectionNotification)}),
            player.lastSender);
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("not its proxy"); }));
    EXPECT_EQ(server.GetPlayerCount(), 2);
}

// A list of addresses is accepted with 0 before anyone has answered, while an empty list is
// refused at once with -4. The init then goes to the address that answers, here the second of
// three. If none does, the failure arrives later as OnFailedToConnect with -5.
TEST_F(NetworkProxy, OfSeveralAddressesTheOneThatAnswersIsJoinedAndNoneGivesMinusFive)
{
    // Bound to one loopback address, so that the others stay silent.
    RawPeer& answering = *rawPeers.emplace_back(std::make_unique<RawPeer>());
    ASSERT_TRUE(answering.peer.Startup(4, 1, {0, "127.0.0.1"}));
    answering.peer.SetMaximumIncomingConnections(2);
    const uint16_t port = answering.peer.GetInternalId().port;

    ASSERT_EQ(client.Connect(std::vector<std::string>{}, port, 0, ""), -4);
    ASSERT_EQ(client.Connect(std::vector<std::string>{"127.0.0.2", "127.0.0.1", "127.0.0.3"}, port, 0, ""), 0);
    // Looks through the list anew at each call, so it serves both halves of the test as long as
    // the list is cleared between them.
    const auto initArrived = [&] {
        return std::ranges::any_of(answering.received, [](const std::vector<uint8_t>& packet) {
            return packet[0] == ToUnderlying(NetworkMessageID::ClientInit);
        });
    };
    ASSERT_TRUE(UpdateUntil(initArrived));
    EXPECT_EQ(answering.lastSender.port, client.GetInternalPort());

    client.Disconnect(0);
    answering.received.clear();
    log.Take();
    ASSERT_EQ(client.Connect(std::vector<std::string>{"127.0.0.2", "127.0.0.3"}, port, 0, ""), 0);
    // A pong from an address that was not pinged wins nothing.
    const uint8_t pong[] = {0x56, 0x52, 0x4E, 0x4B, 'O', 1, 0, 0, 0, 0};
    Vorna::RawPeer::SendDatagram(client.GetInternalPort(), pong);
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("which was not pinged"); }));
    EXPECT_TRUE(UpdateUntil([&] { return Heard(MessageID::OnFailedToConnect, -5); }));
    EXPECT_TRUE(log.Contains("Unable to connect internally to NAT target(s), no response."));
    EXPECT_FALSE(initArrived());
}

} // namespace
} // namespace Vorna

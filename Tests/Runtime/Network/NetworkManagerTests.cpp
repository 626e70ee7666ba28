/*
 * Drives a server manager and a client manager from the shared fixture over loopback links and
 * checks three things: the state each side keeps, the codes a call returns, and the messages
 * scripts hear. One listener records the messages of both managers in a single list, so the order
 * between the two sides can be checked as well. Network work advances in update rounds, so a test
 * starts an action, waits with UpdateUntil for its effect, and then checks the rest. Raw peers
 * stand in for a remote side that must misbehave, stay silent or send bytes of the test's
 * choosing.
 */
#include "Runtime/Input/InputManager.h"
#include "Tests/Runtime/Network/NetworkFixture.h"
#include "Tests/Support/NetworkPeers/UdpForwarder.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using Range = NetworkViewIDAllocator::Range;
using NetworkManagerTest = NetworkFixture;

TEST_F(NetworkManagerTest, HandshakeGivesPlayerIdsBatchesAndMessagesInOrder)
{
    ConnectClient();
    // The server is player 0 and numbers its players from 1. The client therefore holds id 1
    // itself, while its one player record, checked below, is the server's under id 0.
    EXPECT_EQ(client.GetPlayerID(), 1);
    EXPECT_EQ(server.GetPlayerIDs(), std::vector<int32_t>{1});
    EXPECT_EQ(server.GetPlayerPort(1), client.GetInternalPort());
    ASSERT_EQ(client.GetPlayerCount(), 1);
    EXPECT_EQ(client.GetPlayerRecords()[0].playerID, 0);
    EXPECT_EQ(client.GetPlayerPort(0), GetServerPort());
    // Minimum 100 in batches of 50: two batches, after the server's own batch 0.
    EXPECT_THAT(client.GetViewIDAllocator().GetAvailableRanges(), ElementsAre(Range{50, 50}, Range{100, 50}));
    // The order spans both managers: the server registers the player and tells its scripts before
    // the client has learned its id and tells its own.
    EXPECT_THAT(listener.heard, ElementsAre(ConnectionListener::Heard{MessageID::OnServerInitialized, 0},
                                            ConnectionListener::Heard{MessageID::OnPlayerConnected, 1},
                                            ConnectionListener::Heard{MessageID::OnConnectedToServer, 0}));

    // A further player, made beside the two managers, up to its player id; its batches' ranges.
    std::vector<NetworkManager*> joined;
    // Batches go on from those already granted: batches 1 and 2 went to the first client, so a
    // minimum of 101 takes ceil(101 / 50) = 3 batches, numbers 3, 4 and 5, which start at 3 * 50 =
    // 150, 200 and 250. The minimum is set before the player connects, so that it is in force when
    // the batches are granted.
    const auto join = [&](int32_t minimumViewIDs) {
        server.SetMinimumAllocatableViewIDs(minimumViewIDs);
        NetworkManager& player = *joined.emplace_back(&MakeObject<NetworkManager>());
        EXPECT_EQ(player.Connect("127.0.0.1", GetServerPort(), 0, ""), 0);
        // The extra player has to be updated by hand here, since it is not one of the fixture's
        // two managers.
        EXPECT_TRUE(UpdateUntil([&] {
            player.NetworkUpdate();
            return player.IsClient();
        }));
        // The new manager is already in the list, so the first one joined gives 1 + 1 = 2, the
        // next id after the fixture's client.
        EXPECT_EQ(player.GetPlayerID(), static_cast<int32_t>(joined.size()) + 1);
        return player.GetViewIDAllocator().GetAvailableRanges();
    };
    // One id more than two whole batches takes a third.
    EXPECT_THAT(join(101), ElementsAre(Range{150, 50}, Range{200, 50}, Range{250, 50}));
    // A minimum below one id grants no batch, and the player still joins.
    EXPECT_TRUE(join(-100).empty());
    for (NetworkManager* player : joined)
        player->Disconnect(0);
}

TEST_F(NetworkManagerTest, ConnectFailuresReachScriptsWithTheirCodes)
{
    // A wrong password.
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    // Set after the server's start, and still in force for the connect that follows.
    server.SetIncomingPassword("open sesame");
    EXPECT_TRUE(server.HasIncomingPassword());
    ASSERT_EQ(client.Connect("127.0.0.1", GetServerPort(), 0, "open barley"), 0);
    // A zero from Connect says no more than that the attempt began; the refusal arrives later as a
    // message. The listener is not cleared in this test, so the full server below waits for a
    // count of 2.
    ASSERT_TRUE(UpdateUntil([&] { return CountHeard(MessageID::OnFailedToConnect) == 1; }));
    EXPECT_TRUE(Heard(MessageID::OnFailedToConnect, 22));
    EXPECT_TRUE(log.Contains("did not set the correct password"));

    // A full server.
    ASSERT_EQ(server.InitializeServer(1, 0), 0);
    EXPECT_TRUE(server.HasIncomingPassword()) << "a server keeps its password over a restart";
    server.SetIncomingPassword("");
    // The raw peer takes the one place the server was started with. It sends no client init, so a
    // bare link fills a place without becoming a player.
    ConnectRawPeer();
    ASSERT_EQ(client.Connect("127.0.0.1", GetServerPort(), 0, ""), 0);
    ASSERT_TRUE(UpdateUntil([&] { return CountHeard(MessageID::OnFailedToConnect) == 2; }));
    EXPECT_TRUE(Heard(MessageID::OnFailedToConnect, 17));
    EXPECT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);

    // A client takes no links from others, even where a server ran before.
    ASSERT_EQ(server.Connect("127.0.0.1", client.GetInternalPort(), 0, ""), 0);
    RawPeer& stranger = *rawPeers.emplace_back(std::make_unique<RawPeer>());
    ASSERT_TRUE(stranger.peer.Startup(2, 1, {}));
    ASSERT_TRUE(stranger.peer.Connect("127.0.0.1", GetServerPort(), {}));
    ASSERT_TRUE(UpdateUntil([&] { return !stranger.received.empty(); }));
    // The first packet the stranger gets is the refusal. The peer itself turned the link away, so
    // the manager saw no new connection to log, which the next check confirms.
    EXPECT_EQ(stranger.received[0][0], ToUnderlying(NetworkKit::MessageId::NoFreeIncomingConnections));
    EXPECT_FALSE(log.Contains("New incoming connection but not a server."));

    // A port that is taken.
    NetworkManager& other = MakeObject<NetworkManager>();
    // A port that cannot be bound is reported by the return value at once, unlike the refusals
    // above, which come as messages.
    EXPECT_EQ(other.InitializeServer(4, GetServerPort()), -2);
    EXPECT_TRUE(log.Contains("Is the listen port already in use?"));
}

TEST_F(NetworkManagerTest, DisconnectEndsBothSidesAndTheLeaverIsMarkedWhileScriptsHear)
{
    ConnectClient();
    listener.heard.clear();
    bool wasMarked = false;
    // The check runs inside the message, while the player's record must still be found and already
    // be marked. Once the wait below sees a count of 0 the record is gone, so the flag has to be
    // captured here.
    listener.onMessage = [&](MessageID message, int32_t player) {
        if (message == MessageID::OnPlayerDisconnected)
            wasMarked = server.FindPlayerByID(player) && server.FindPlayerByID(player)->isDisconnected;
    };
    client.Disconnect(200);
    // Checked without an update in between: the side that leaves tells its scripts from within
    // Disconnect.
    EXPECT_THAT(listener.heard, ElementsAre(ConnectionListener::Heard{MessageID::OnDisconnectedFromServer, 18}));
    EXPECT_EQ(client.GetPlayerID(), -1);
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPlayerCount() == 0; }));
    EXPECT_TRUE(Heard(MessageID::OnPlayerDisconnected, 1));
    EXPECT_TRUE(wasMarked);
    EXPECT_TRUE(log.Contains("A client has disconnected from this server. Player ID 1")) << "logged at any level";

    // The server's going ends its clients' connections.
    ASSERT_EQ(client.Connect("127.0.0.1", GetServerPort(), 0, ""), 0);
    ASSERT_TRUE(UpdateUntil([&] { return client.IsClient(); }));
    EXPECT_EQ(client.GetPlayerID(), 2) << "ids are not reused";
    listener.heard.clear();
    server.Disconnect(200);
    // Two messages, since the listener hears both managers: the server that stops and the client
    // that loses it.
    ASSERT_TRUE(UpdateUntil([&] { return CountHeard(MessageID::OnDisconnectedFromServer) == 2; }));
    EXPECT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);
    EXPECT_EQ(client.GetPlayerCount(), 0);
}

TEST_F(NetworkManagerTest, ClosingAPlayersLinkEndsItOnBothSides)
{
    ConnectClient();
    listener.heard.clear();
    // No player has id 7, so the call does no more than log, and player 1 stays linked for the
    // real close below.
    server.CloseConnection(7, true);
    EXPECT_TRUE(log.Contains("Couldn't close connection because the player is not connected."));
    server.CloseConnection(1, true);
    // The two sides learn of the end in different rounds, so the wait covers both before the codes
    // are checked.
    ASSERT_TRUE(UpdateUntil(
        [&] { return server.GetPlayerCount() == 0 && CountHeard(MessageID::OnDisconnectedFromServer) == 1; }));
    EXPECT_TRUE(Heard(MessageID::OnPlayerDisconnected, 1));
    EXPECT_TRUE(Heard(MessageID::OnDisconnectedFromServer, 18));
    EXPECT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);
    EXPECT_TRUE(server.IsServer());
}

TEST_F(NetworkManagerTest, ASecuredServerKeepsItsSecurityOverItsStartAndItsClientsFollowIt)
{
    const std::string secret = "the crystal lies under the bridge";
    // The plain round is the control: it proves that the forwarder would show the text, so its
    // absence in the secured round comes from the encryption and not from a capture that missed
    // it.
    for (const bool secured : {true, false}) {
        // A disconnect gives up security; a server's start keeps what was set before it.
        server.Disconnect(0);
        if (secured)
            server.InitializeSecurity();
        ASSERT_EQ(server.InitializeServer(4, 0), 0);
        // The client connects to the forwarder's port instead of the server's, which lets the test
        // read the datagrams that cross between them.
        UdpForwarder forwarder(GetServerPort());
        forwarder.SetCapturing(true);
        ASSERT_EQ(client.Connect("127.0.0.1", forwarder.GetPort(), 0, ""), 0);
        ASSERT_TRUE(UpdateUntil([&] { return client.IsClient() && server.GetPlayerCount() == 1; }));

        // No handler exists for id 99, so the server's log line about it shows that the message
        // arrived and was read correctly, encrypted or not.
        std::vector<uint8_t> message{99};
        message.insert(message.end(), secret.begin(), secret.end());
        // Empties the log first; otherwise the second round's wait would be met at once by the
        // first round's line.
        log.Take();
        ASSERT_TRUE(client.GetPeer().Send(message, NetworkKit::PacketPriority::High,
                                          NetworkKit::PacketReliability::ReliableOrdered, 0, client.GetServerAddress(),
                                          false));
        ASSERT_TRUE(UpdateUntil([&] { return log.Contains("Unhandled message 99"); }));
        const auto captured = forwarder.GetCaptured();
        const bool shown = std::ranges::any_of(
            captured, [&](const auto& datagram) { return !std::ranges::search(datagram.bytes, secret).empty(); });
        EXPECT_EQ(shown, !secured) << "secured " << secured;
        client.Disconnect(0);
    }

    // The last round left the server running, so security can no longer be set up and the call
    // just logs.
    ASSERT_TRUE(server.GetPeer().IsActive());
    server.InitializeSecurity();
    EXPECT_TRUE(log.Contains("You may not be connected when initializing security layer."));
}

TEST_F(NetworkManagerTest, AClientStillWaitingForItsPlayerIdHearsThatTheServerWentAway)
{
    // The raw peer plays the server: it accepts the link but sends no player id. The client's peer
    // type stays Disconnected until that id comes, although the link is up, so the loss must be
    // reported without relying on the type.
    RawPeer& raw = AcceptClientOnRawPeer();
    ASSERT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);
    raw.peer.CloseConnection(raw.lastSender, true);
    ASSERT_TRUE(UpdateUntil([&] { return CountHeard(MessageID::OnDisconnectedFromServer) == 1; }));
    EXPECT_TRUE(Heard(MessageID::OnDisconnectedFromServer, 18));
    EXPECT_EQ(CountHeard(MessageID::OnConnectedToServer), 0u);
    EXPECT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);
    EXPECT_TRUE(log.Contains("The server has disconnected from the client."));
}

TEST_F(NetworkManagerTest, ScriptsMayDisconnectOrReconnectFromTheMessageThatTheLinkEnded)
{
    // Disconnecting again from inside the message sends no second one.
    ConnectClient();
    listener.heard.clear();
    // Calls Disconnect again while the outer Disconnect is still sending its message. The manager
    // must already count as disconnected by then, or the two would call each other without end.
    listener.onMessage = [&](MessageID message, int32_t) {
        if (message == MessageID::OnDisconnectedFromServer)
            client.Disconnect(0);
    };
    client.Disconnect(0);
    EXPECT_EQ(CountHeard(MessageID::OnDisconnectedFromServer), 1u);
    EXPECT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);

    // A client that starts a server when it loses its own keeps the new one.
    RawPeer& raw = AcceptClientOnRawPeer();
    SendRaw(raw, MakeSetPlayerID(0, 7, 50, {1, 2}), raw.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return client.IsClient(); }));
    // Replaces the handler above, which would have disconnected. The new server starts in the
    // middle of handling the lost link, so whatever the manager does after the message must not
    // tear down the fresh server or reset its player id, 0.
    listener.onMessage = [&](MessageID message, int32_t) {
        if (message == MessageID::OnDisconnectedFromServer)
            client.InitializeServer(2, 0);
    };
    raw.peer.CloseConnection(raw.lastSender, true);
    ASSERT_TRUE(UpdateUntil([&] { return CountHeard(MessageID::OnDisconnectedFromServer) == 2; }));
    EXPECT_TRUE(client.IsServer());
    EXPECT_EQ(client.GetPlayerID(), 0);
}

TEST_F(NetworkManagerTest, APausedQueueKeepsTheRestOfTheFramesPackets)
{
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    RawPeer& raw = ConnectRawPeer();
    // Pauses the queue while the init is being handled. The junk sent right behind it may have
    // arrived in the same frame, and must then wait as well.
    listener.onMessage = [&](MessageID message, int32_t) {
        if (message == MessageID::OnPlayerConnected)
            server.SetMessageQueueRunning(false);
    };
    const uint8_t init[] = {ToUnderlying(NetworkMessageID::ClientInit), 1, 0, 0, 0};
    const uint8_t junk[] = {99};
    SendRaw(raw, init, raw.lastSender);
    SendRaw(raw, junk, raw.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPlayerCount() == 1; }));
    // Gives the junk time to arrive and be handled wrongly; without these rounds the check below
    // could pass just because it was still on its way.
    UpdateForAWhile();
    EXPECT_FALSE(log.Contains("Unhandled message 99"));

    server.SetMessageQueueRunning(true);
    // The line appears after the queue runs again, so the packet was kept and not dropped.
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("Unhandled message 99"); }));
}

TEST_F(NetworkManagerTest, GroupsAreSwitchedByTheirLowFiveBits)
{
    ConnectClient();
    const NetworkKit::SystemAddress player = server.GetPlayerAddress(1);
    // 33 & 31 = 1, so this switches group 1. In the same way 34 below stands for group 2 and 37
    // for group 5.
    server.SetReceivingEnabled(1, 33, false);
    server.SetSendingSpecific(1, 2, false);
    EXPECT_FALSE(server.MayReceiveFrom(player, 1));
    // Receiving and sending are kept apart: group 2 is closed for sending alone, and group 1 for
    // receiving alone.
    EXPECT_TRUE(server.MayReceiveFrom(player, 2));
    EXPECT_FALSE(server.MaySendTo(player, 34));
    EXPECT_TRUE(server.MaySendTo(player, 1));
    server.SetSendingGlobal(5, false);
    EXPECT_FALSE(server.IsSendingGroupEnabled(37));
    EXPECT_TRUE(server.IsSendingGroupEnabled(4));

    server.SetReceivingEnabled(9, 0, false);
    server.SetSendingSpecific(9, 0, false);
    EXPECT_TRUE(log.Contains("SetReceivingEnabled failed because the player is not connected."));
    EXPECT_TRUE(log.Contains("SetSendingEnabled failed because the player is not connected."));
    // An address that belongs to no player is refused in both directions, whatever the groups say.
    EXPECT_FALSE(server.MayReceiveFrom({}, 0));
    EXPECT_FALSE(server.MaySendTo({}, 0));
}

TEST_F(NetworkManagerTest, MaxConnectionsKeepTwoSpareLinksAndQuitRestoresTheDefaults)
{
    ASSERT_EQ(server.InitializeServer(8, 0), 0);
    ConnectRawPeer();
    ConnectRawPeer();
    server.SetMaxConnections(-1);
    // The getter reports two fewer than the peer's own limit: 2 links read as 0 here, and 5 read
    // as 3 below.
    EXPECT_EQ(server.GetPeer().GetMaximumIncomingConnections(), 2);
    EXPECT_EQ(server.GetMaxConnections(), 0);
    server.SetMaxConnections(3);
    EXPECT_EQ(server.GetPeer().GetMaximumIncomingConnections(), 5);
    EXPECT_EQ(server.GetMaxConnections(), 3);

    // Moved off its default so that the reset to 100 after the quit can be seen.
    server.SetMinimumAllocatableViewIDs(500);
    server.NetworkOnApplicationQuit();
    EXPECT_TRUE(server.IsServer()) << "only a quit that stands disconnects";
    // The flag is set just for the call and cleared straight after, since the input manager is
    // shared and would carry it into later code.
    GetManager<InputManager>().SetShouldQuit(true);
    server.NetworkOnApplicationQuit();
    GetManager<InputManager>().SetShouldQuit(false);
    EXPECT_EQ(server.GetPeerType(), NetworkPeerType::Disconnected);
    EXPECT_FALSE(server.GetPeer().IsActive());
    EXPECT_EQ(server.GetMinimumAllocatableViewIDs(), 100);
    EXPECT_EQ(server.GetMaxConnections(), 0);
    EXPECT_EQ(server.GetInternalPort(), 0);
}

} // namespace
} // namespace Vorna

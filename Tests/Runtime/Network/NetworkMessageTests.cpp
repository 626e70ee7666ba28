/*
 * Sends hand-built packets from a raw peer to a manager, playing a client towards a server or a
 * server towards a client, and checks what the manager accepts and what it drops with a log line.
 * A raw peer can send what a manager would not: short, repeated or forged messages. Dropped
 * packets leave little to wait for, so the tests wait for the log line, or for a valid packet sent
 * last, and then check that the state did not move. Two helpers build a network view on a
 * transform and the state update that would move it.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacking.h"
#include "Tests/Runtime/Network/NetworkFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using Range = NetworkViewIDAllocator::Range;
using NetworkMessages = NetworkFixture;

TEST_F(NetworkMessages, AServerDropsWhatOnlyClientsOrPlayersMaySendWithALogLine)
{
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    RawPeer& raw = ConnectRawPeer();
    // Pairs a packet with a part of the log line that its refusal must leave.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // The raw peer is linked but has sent no whole client init, so it is not yet a player. The
    // init among the cases has two bytes after its id, where the accepted one further down has
    // four.
    const Case cases[] = {
        {MakeSetPlayerID(0, 5, 50, {1}), "which this player did not join"},
        {{ToUnderlying(NetworkMessageID::RemoveRPCs), 255, 255, 255, 255, 0x40, 0, 255, 255, 255, 255},
         "no player of this server"},
        {{ToUnderlying(NetworkMessageID::ClientInit), 1, 0}, "client init from"},
        {{ToUnderlying(NetworkMessageID::StateUpdate), 0x40}, "state update from"},
        {{ToUnderlying(NetworkMessageID::Timestamp), 1, 2, 3, 4}, "Unhandled message 24"},
        {{99, 1, 2}, "Unhandled message 99"},
    };
    // Each packet is sent and awaited on its own, so a missing line points to its own case.
    for (const Case& c : cases) {
        SendRaw(raw, c.bytes, raw.lastSender);
        EXPECT_TRUE(UpdateUntil([&] { return log.Contains(c.logged); })) << c.logged;
    }
    EXPECT_EQ(server.GetPlayerCount(), 0);
    EXPECT_EQ(server.GetPlayerID(), 0);
    // Batch 0 would cover ids 0 to 49, but id 0 is left out, hence 49 ids from 1. The batch
    // offered by the forged player id was not added.
    EXPECT_THAT(server.GetViewIDAllocator().GetAvailableRanges(), testing::ElementsAre(Range{1, 49}));

    // A player's second init would register a ghost beside it.
    const std::vector<uint8_t> init{ToUnderlying(NetworkMessageID::ClientInit), 1, 0, 0, 0};
    SendRaw(raw, init, raw.lastSender);
    SendRaw(raw, init, raw.lastSender);
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("second client init"); }));
    EXPECT_EQ(server.GetPlayerIDs(), std::vector<int32_t>{1});
    EXPECT_EQ(CountHeard(MessageID::OnPlayerConnected), 1u);

    // A player may ask for buffered RPCs to go: here, those of group 3 from anyone.
    const NetworkKit::BitStream arguments;
    server.BufferRPC("Kept", 0, {}, 2, arguments);
    server.BufferRPC("Removed", 0, {}, 3, arguments);
    // The same request that was refused above is honoured now that the sender is a player. The
    // last four bytes are the group mask, low byte first: 1 << 3 = 8 selects group 3, so the RPC
    // in group 2 stays.
    const std::vector<uint8_t> remove{
        ToUnderlying(NetworkMessageID::RemoveRPCs), 255, 255, 255, 255, 0x40, 0, 1 << 3, 0, 0, 0};
    SendRaw(raw, remove, raw.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return server.GetRPCBuffer().size() == 1; }));
    EXPECT_EQ(server.GetRPCBuffer()[0].name, "Kept");
}

TEST_F(NetworkMessages, AClientTakesOneWholePlayerIdFromTheServerItJoined)
{
    RawPeer& raw = AcceptClientOnRawPeer();
    std::vector<uint8_t> huge = MakeSetPlayerID(0, 3, 50, {1});
    // The count takes bytes 17 to 20, low byte first. Byte 20 stays 0, so the value is 0x00FFFFFF
    // = 16,777,215 and not negative: the packet must be refused for lacking the data, before
    // memory is set aside for it.
    huge[17] = 0xFF; // a count of about 16 million batches in a packet that holds one
    huge[18] = 0xFF;
    huge[19] = 0xFF;
    const std::vector<uint8_t> malformed[] = {
        MakeSetPlayerID(0, 3, 0, {1, 2}),                                      // batch size 0
        huge,                                                                  // counts beyond the bits left
        {ToUnderlying(NetworkMessageID::SetPlayerID), 1, 0, 0, 0, 0, 0, 0, 0}, // short
    };
    for (const std::vector<uint8_t>& bytes : malformed) {
        // The cases share one log text, so the log is emptied before each send; otherwise the
        // first line would satisfy the later waits.
        log.Take();
        SendRaw(raw, bytes, raw.lastSender);
        EXPECT_TRUE(UpdateUntil([&] { return log.Contains("malformed player id"); }));
        EXPECT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);
        EXPECT_EQ(client.GetPlayerID(), -1);
    }

    // Sent over the same link as the malformed ones, which shows that those did not end it or
    // block a proper join.
    SendRaw(raw, MakeSetPlayerID(0, 3, 50, {3}), raw.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return client.IsClient(); }));
    SendRaw(raw, MakeSetPlayerID(0, 4, 50, {4, 5}), raw.lastSender);
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("which this player did not join"); }));
    EXPECT_EQ(client.GetPlayerID(), 3);
    EXPECT_EQ(client.GetPlayerCount(), 1);
    // Batch 3 starts at 3 * 50 = 150. Batches 4 and 5 from the second message were not added.
    EXPECT_THAT(client.GetViewIDAllocator().GetAvailableRanges(), testing::ElementsAre(Range{150, 50}));
    EXPECT_EQ(CountHeard(MessageID::OnConnectedToServer), 1u);
}

/// An unreliable view observing its transform, in the server's lists.
NetworkView& MakeTransformView(const NetworkViewID& id)
{
    NetworkView& view = *MakeGameObject<Transform, NetworkView>("Synchronised").QueryComponent<NetworkView>();
    view.SetObserved(view.QueryComponent<Transform>());
    view.SetStateSynchronization(NetworkView::StateSynchronization::Unreliable);
    // Toggled after the observed component and the mode are set, so that enabling the view finds
    // both in place.
    view.SetEnabled(false);
    view.SetEnabled(true);
    view.SetViewID(id);
    return view;
}

/// A state update for the view that moves its transform to `position`.
std::vector<uint8_t> MakeTransformUpdate(const NetworkViewID& id, const Vector3f& position)
{
    // A separate object carries the position, so the engine's own packing writes the body and the
    // target view is not touched by building the packet.
    Transform& source = *MakeGameObject<Transform>("Source").QueryComponent<Transform>();
    source.SetPosition(position);
    NetworkKit::BitStream stream;
    // The receiver reads in this order: message id, view id, then the packed state.
    stream.Write(ToUnderlying(NetworkMessageID::StateUpdate));
    id.Write(stream);
    BitStreamPacker packer(stream, false);
    PackTransformState(source, packer);
    const std::span<const uint8_t> bytes = stream.GetBytes();
    // Copied out, because the span refers to the bytes of a stream that ends with this function.
    return {bytes.begin(), bytes.end()};
}

TEST_F(NetworkMessages, AServerTakesStateOnlyFromThePlayerWhoseBatchTheViewIdCameFrom)
{
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    RawPeer& raw = ConnectRawPeer();
    const std::vector<uint8_t> init{ToUnderlying(NetworkMessageID::ClientInit), 1, 0, 0, 0};
    SendRaw(raw, init, raw.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPlayerCount() == 1; }));

    // Player 1 holds batches 1 and 2; the server holds batch 0 and every scene id.
    NetworkView& scene = MakeTransformView(NetworkViewID::Scene(5));
    // An id's batch is the id divided by 50: 10 falls in batch 0, the server's, and 60 below in
    // batch 1, the player's.
    NetworkView& servers = MakeTransformView(NetworkViewID::Allocated(10));
    NetworkView& players = MakeTransformView(NetworkViewID::Allocated(60));
    // The one acceptable update goes last, so once its view has moved, the two before it have been
    // handled and their views can be checked.
    for (NetworkView* view : {&scene, &servers, &players})
        SendRaw(raw, MakeTransformUpdate(view->GetViewID(), {1, 2, 3}), raw.lastSender);
    const auto position = [](NetworkView& view) { return view.QueryComponent<Transform>()->GetPosition(); };
    ASSERT_TRUE(UpdateUntil([&] { return position(players) == Vector3f(1, 2, 3); }));
    EXPECT_EQ(position(scene), Vector3f(0, 0, 0));
    EXPECT_EQ(position(servers), Vector3f(0, 0, 0));
    EXPECT_TRUE(log.Contains("view 'SceneID: 5 Level Prefix: 0' was received from player 1, who does not own it"));
    EXPECT_TRUE(log.Contains("view 'AllocatedID: 10' was received from player 1, who does not own it"));
}

TEST_F(NetworkMessages, AClientTakesStateFromTheServerOnlyForViewsItDoesNotOwnInGroupsItReceives)
{
    // The engine's own manager joins here, since it is the one whose lists the views are in.
    RawPeer& raw = AcceptClientOnRawPeer(server);
    SendRaw(raw, MakeSetPlayerID(0, 3, 50, {3}), raw.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return server.IsClient(); }));

    NetworkView& servers = MakeTransformView(NetworkViewID::Allocated(10));
    NetworkView& own = MakeTransformView(NetworkViewID::Allocated(160)); // batch 3 is this client's
    NetworkView& muted = MakeTransformView(NetworkViewID::Allocated(11));
    muted.SetGroup(4);
    // 36 & 31 = 4, the group of the muted view. Player 0 is the server, the sender of these
    // updates.
    server.SetReceivingEnabled(0, 36, false);
    for (NetworkView* view : {&own, &muted})
        SendRaw(raw, MakeTransformUpdate(view->GetViewID(), {4, 5, 6}), raw.lastSender);
    // No view has id 12; the update must be logged and skipped without harming the one behind it,
    // which is the one that is accepted and waited for.
    SendRaw(raw, MakeTransformUpdate(NetworkViewID::Allocated(12), {4, 5, 6}), raw.lastSender);
    SendRaw(raw, MakeTransformUpdate(servers.GetViewID(), {4, 5, 6}), raw.lastSender);

    const auto position = [](NetworkView& view) { return view.QueryComponent<Transform>()->GetPosition(); };
    ASSERT_TRUE(UpdateUntil([&] { return position(servers) == Vector3f(4, 5, 6); }));
    EXPECT_EQ(position(own), Vector3f(0, 0, 0));
    EXPECT_EQ(position(muted), Vector3f(0, 0, 0));
    EXPECT_TRUE(log.Contains("State update for an object this players owns has been received."));
    EXPECT_TRUE(log.Contains("Received state update for view id' AllocatedID: 12' but the NetworkView doesn't exist"));
}

TEST_F(NetworkMessages, NothingOfALinkThatAScriptClosedIsHandledAfterIt)
{
    RawPeer& raw = AcceptClientOnRawPeer();
    // The script closes the link while the player id is being handled, with the junk possibly
    // waiting in the same frame. Unlike a paused queue, a closed link must discard what is left.
    listener.onMessage = [&](MessageID message, int32_t) {
        if (message == MessageID::OnConnectedToServer)
            client.Disconnect(0);
    };
    SendRaw(raw, MakeSetPlayerID(0, 3, 50, {3}), raw.lastSender);
    const uint8_t junk[] = {99};
    SendRaw(raw, junk, raw.lastSender);
    ASSERT_TRUE(UpdateUntil([&] { return CountHeard(MessageID::OnConnectedToServer) == 1; }));
    UpdateForAWhile();
    EXPECT_FALSE(log.Contains("Unhandled message 99"));
    EXPECT_EQ(client.GetPeerType(), NetworkPeerType::Disconnected);
}

} // namespace
} // namespace Vorna

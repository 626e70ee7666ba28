/*
 * Checks how a network view sends the state of its observed component and how another view takes
 * it in. The sending tests start a server, join raw players, call SendStateToAllButOwner and then
 * read which state messages a player got: the full state first, then changes, and the full state
 * again after a gap. The receiving tests need no server: they pack with one view, skip the message
 * header and hand the rest to a second view. The remaining tests cover the group range, scope for
 * an unknown player, and what a stored view id looks like before and after a load.
 */
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Tests/Runtime/Network/ViewFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using NetworkViewTest = ViewFixture;
using Synchronization = NetworkView::StateSynchronization;

// These ids are what TakeStateMessages returns, so an expected list shows the kind and the order
// of the messages a player got.
constexpr uint8_t kUpdate = 71;
constexpr uint8_t kInitial = 72;

void Move(NetworkView& view, float x)
{
    view.QueryComponent<Transform>()->SetLocalPosition(Vector3f(x, 0, 0));
}

TEST_F(NetworkViewTest, KeepsItsGroupWithinRangeAndScopesOnlyKnownPlayers)
{
    NetworkView& view = MakeView(NetworkViewID::Scene(1));
    // 32 is one past the last group: the call is logged and the group stays at 0.
    view.SetGroup(32);
    EXPECT_TRUE(log.Contains("Groups must be between 0 and 31."));
    EXPECT_EQ(view.GetGroup(), 0);
    view.SetGroup(31);
    EXPECT_EQ(view.GetGroup(), 31);

    EXPECT_FALSE(view.SetScope(7, false));
    EXPECT_TRUE(log.Contains("Player index 7 not found when setting scope in network view SceneID: 1 Level Prefix: 0"));
}

TEST_F(NetworkViewTest, SendsTheFullStateOnceAndThenOnlyChanges)
{
    StartServer();
    NetworkView& view = MakeView(NetworkViewID::Scene(1));
    RawPeer& first = JoinRawPlayer();
    RawPeer& second = JoinRawPlayer();

    // The update after the send gives the messages time to arrive; without it the players would be
    // read too early.
    const auto pass = [&] {
        view.SendStateToAllButOwner();
        UpdateForAWhile();
    };
    pass();
    EXPECT_THAT(TakeStateMessages(first), ElementsAre(kInitial));
    EXPECT_THAT(TakeStateMessages(second), ElementsAre(kInitial));

    pass();
    // Taking empties a player's list: the initial message read after the first pass is not seen
    // again here.
    EXPECT_THAT(TakeStateMessages(first), IsEmpty()) << "nothing changed";

    Move(view, 1);
    pass();
    EXPECT_THAT(TakeStateMessages(first), ElementsAre(kUpdate));
    EXPECT_THAT(TakeStateMessages(second), ElementsAre(kUpdate));

    // A player out of scope misses updates and so needs the whole state again once it is back.
    ASSERT_TRUE(view.SetScope(PlayerIDOf(second), false));
    Move(view, 2);
    pass();
    EXPECT_THAT(TakeStateMessages(first), ElementsAre(kUpdate));
    EXPECT_THAT(TakeStateMessages(second), IsEmpty());
    ASSERT_TRUE(view.SetScope(PlayerIDOf(second), true));
    Move(view, 3);
    pass();
    EXPECT_THAT(TakeStateMessages(first), ElementsAre(kUpdate));
    EXPECT_THAT(TakeStateMessages(second), ElementsAre(kInitial));

    // So does one whose group was switched off for a while.
    server.SetSendingSpecific(PlayerIDOf(first), 0, false);
    // second is not read after this pass, so the update sent here is still waiting and makes up
    // the first of the two expected for it below.
    Move(view, 4);
    pass();
    server.SetSendingSpecific(PlayerIDOf(first), 0, true);
    Move(view, 5);
    pass();
    EXPECT_THAT(TakeStateMessages(first), ElementsAre(kInitial));
    EXPECT_THAT(TakeStateMessages(second), ElementsAre(kUpdate, kUpdate));

    // A player who joins gets the whole state while the others get the change.
    RawPeer& third = JoinRawPlayer();
    Move(view, 6);
    pass();
    EXPECT_THAT(TakeStateMessages(third), ElementsAre(kInitial));
    EXPECT_THAT(TakeStateMessages(second), ElementsAre(kUpdate));
}

TEST_F(NetworkViewTest, AnUnreliableViewSendsEveryPass)
{
    StartServer();
    NetworkView& view = MakeView(NetworkViewID::Scene(1));
    view.SetStateSynchronization(Synchronization::Unreliable);
    RawPeer& player = JoinRawPlayer();
    // Nothing moves between the sends, which a delta-compressed view would pass over; here each
    // one gives a message, the first of them the full state.
    for (int i = 0; i < 3; ++i)
        view.SendStateToAllButOwner();
    // The reply to the player's greeting may come in between, so count only the state messages.
    ASSERT_TRUE(UpdateUntil([&] { return StateMessagesOf(player).size() >= 3; }));
    EXPECT_THAT(TakeStateMessages(player), ElementsAre(kInitial, kUpdate, kUpdate));
}

TEST_F(NetworkViewTest, SendsNothingForAnObservedComponentWithoutState)
{
    StartServer();
    NetworkView& view = MakeView(NetworkViewID::Scene(1));
    view.SetObserved(&view);
    RawPeer& player = JoinRawPlayer();
    view.SendStateToAllButOwner();
    EXPECT_TRUE(log.Contains("Network View synchronization of  NetworkView is not supported."));
    UpdateForAWhile();
    EXPECT_THAT(TakeStateMessages(player), IsEmpty());
}

TEST_F(NetworkViewTest, TakesAnUpdateBeforeTheInitialStateOnlyWithoutDelta)
{
    NetworkView& sender = MakeView(NetworkViewID::Scene(1));
    sender.SetStateSynchronization(Synchronization::Unreliable);
    Move(sender, 4);
    for (const Synchronization mode : {Synchronization::ReliableDeltaCompressed, Synchronization::Unreliable}) {
        NetworkView& receiver = MakeView(NetworkViewID::Scene(2));
        receiver.SetStateSynchronization(mode);
        NetworkKit::BitStream stream;
        // With no baseline given, the update can be read without an earlier state, which is why
        // the unreliable receiver can apply it.
        sender.PackState(stream, nullptr, nullptr, 0, NetworkView::StateMessage::Update);
        // The timestamp, the message id and the view id.
        ASSERT_TRUE(stream.IgnoreBits(6 * 8 + 16));
        // ReceiveState starts after the header. That the header names scene id 1 while the
        // receiver has id 2 therefore plays no part.
        receiver.ReceiveState(stream, NetworkMessageInfo{}, NetworkView::StateMessage::Update);

        const float x = receiver.QueryComponent<Transform>()->GetLocalPosition().x;
        if (mode == Synchronization::ReliableDeltaCompressed) {
            EXPECT_TRUE(log.Contains("no initial state has ever been sent. Ignoring message."));
            EXPECT_EQ(x, 0);
        } else {
            EXPECT_EQ(x, 4);
        }
    }
}

TEST_F(NetworkViewTest, DropsACutUpdateWithALogLine)
{
    NetworkView& sender = MakeView(NetworkViewID::Scene(1));
    NetworkView& receiver = MakeView(NetworkViewID::Scene(2));
    // The timestamp, the message id and the view id.
    constexpr size_t kHeaderBits = 6 * 8 + 16;
    // Hands over the first byteCount bytes of a message, so a test can cut it anywhere after the 8
    // header bytes.
    const auto receive = [&](const NetworkKit::BitStream& message, size_t byteCount, NetworkView::StateMessage id) {
        NetworkKit::BitStream stream(message.GetData(), byteCount, true);
        ASSERT_TRUE(stream.IgnoreBits(kHeaderBits));
        receiver.ReceiveState(stream, NetworkMessageInfo{}, id);
    };

    Move(sender, 1);
    std::vector<uint8_t> sent;
    NetworkKit::BitStream initial;
    sender.PackState(initial, &sent, nullptr, 0, NetworkView::StateMessage::Initial);
    receive(initial, initial.GetNumberOfBytesUsed(), NetworkView::StateMessage::Initial);
    EXPECT_FALSE(log.Contains("too short to read"));

    Move(sender, 2);
    std::vector<uint8_t> next;
    NetworkKit::BitStream update;
    // The bytes recorded for the initial state are the baseline here, as the receiver has already
    // taken that state.
    ASSERT_TRUE(sender.PackState(update, &next, sent.data(), int32_t(sent.size()), NetworkView::StateMessage::Update));
    // 8 header bytes and 2 more leave 16 bits of state, less than one 32-bit float.
    receive(update, kHeaderBits / 8 + 2, NetworkView::StateMessage::Update);
    EXPECT_TRUE(log.Contains("Received state update for view ID SceneID: 2 Level Prefix: 0 too short to read."));
    EXPECT_EQ(receiver.QueryComponent<Transform>()->GetLocalPosition(), Vector3f(1, 0, 0));
}

TEST_F(NetworkViewTest, StoresItsIdWithoutTheLevelPrefixWhichALoadApplies)
{
    // A load from a file gives a scene view the prefix of the level being loaded.
    NetworkView& stored = MakeView(NetworkViewID::Scene(7));
    server.SetLevelPrefix(3);
    stored.OnAfterLoad(LoadMode::FromDisk);
    EXPECT_EQ(stored.GetViewID().GetLevelPrefix(), 3);

    NetworkView& copy = MakeView(NetworkViewID::Allocated(9));
    CopySerializedState(stored, copy);
    // stored has prefix 3 by now, but the copied state gives the bare scene id, so the same data
    // can be loaded under another prefix.
    EXPECT_EQ(copy.GetViewID(), NetworkViewID::Scene(7));
    EXPECT_EQ(copy.GetObserved(), stored.GetObserved());

    copy.OnAfterLoad(LoadMode::FromDisk);
    // Both views now carry the same id; the lookup still finds the one that had it first.
    EXPECT_EQ(server.ViewIDToNetworkView(stored.GetViewID()), &stored);
    EXPECT_EQ(copy.GetViewID().GetLevelPrefix(), 3);
}

} // namespace
} // namespace Vorna

/*
 * Checks how RPCs pass through a server by letting raw players send hand-built messages and
 * reading what other raw players receive. A call starts as a header with view id and mode, may get
 * arguments, and goes out from one peer; the server then relays it, buffers it or refuses it with
 * a log line. Peers that merely connected are set against peers that joined. Other tests use a
 * real client for removal requests and view id batches, and one looks views up without any
 * connection.
 */
#include "Runtime/Network/NetworkRPCStream.h"
#include "Tests/Runtime/Network/ViewFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using NetworkKit::BitStream;
using testing::ElementsAre;
using testing::IsEmpty;
using NetworkRPC = ViewFixture;

// Audience and buffered flag share one integer, which both MakeRPCHeader and PerformRPC take.
constexpr int32_t kToOthersBuffered = int32_t(RPCAudience::Others) | kRPCBufferedFlag;
constexpr int32_t kToServerBuffered = int32_t(RPCAudience::Server) | kRPCBufferedFlag;

/// The names of the RPCs, in the order heard.
std::vector<std::string> NamesOf(const std::vector<ViewFixture::HeardRPC>& heard)
{
    // Order is kept and duplicates stay, so a comparison also notices a call that was delivered
    // twice.
    std::vector<std::string> names;
    for (const ViewFixture::HeardRPC& rpc : heard)
        names.push_back(rpc.name);
    return names;
}

// Keeps the order of the buffer, so that comparisons check the sequence as well as the names.
std::vector<std::string> BufferedNames(const NetworkManager& manager)
{
    std::vector<std::string> names;
    for (const BufferedRPC& entry : manager.GetRPCBuffer())
        names.push_back(entry.name);
    return names;
}

// Works on its own copy, so the stream passed in stays as it was. It appends eleven bits: 10101011
// for 0xAB, then 101.
BitStream WithArguments(BitStream stream)
{
    // A byte and three loose bits, so that a partial last byte must travel exactly.
    stream.Write(uint8_t(0xAB));
    stream.Write1();
    stream.Write0();
    stream.Write1();
    return stream;
}

// A buffered call to the others is relayed to the other player and stored with its caller's id;
// the server's own call is stored under player 0. A player who joins later gets both, in the order
// they were buffered and with the same number of bits.
TEST_F(NetworkRPC, AServerRelaysAndBuffersForLateJoinersInOrder)
{
    StartServer();
    const NetworkViewID viewID = NetworkViewID::Scene(1);
    MakeView(viewID);
    RawPeer& caller = JoinRawPlayer();
    RawPeer& other = JoinRawPlayer();

    const BitStream call = WithArguments(MakeRPCHeader(viewID, kToOthersBuffered));
    SendRPCFrom(caller, kTestRPC, call);
    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(other).size() == 1; }));
    // A copy, kept to compare with what the late joiner receives.
    const HeardRPC relayed = HeardBy(other)[0];
    // Equal bytes alone would not show a change of length inside the last byte, such as three
    // loose bits that arrive as eight, so the bit count is compared too.
    EXPECT_EQ(relayed.bitCount, call.GetNumberOfBitsUsed());
    EXPECT_TRUE(std::ranges::equal(relayed.data, call.GetBytes()));

    // The server's own buffered call to itself still reaches every client.
    BitStream own = MakeRPCHeader(viewID, kToServerBuffered);
    server.PerformRPC("TestRPC", kToServerBuffered, own, viewID, 0);
    // The caller hears one call and the other player two, because a call to the others does not
    // come back to its caller.
    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(other).size() == 2 && HeardBy(caller).size() == 1; }));

    ASSERT_EQ(server.GetRPCBuffer().size(), 2u);
    EXPECT_EQ(server.GetRPCBuffer()[0].playerID, PlayerIDOf(caller));
    EXPECT_EQ(server.GetRPCBuffer()[1].playerID, 0);

    RawPeer& late = JoinRawPlayer();
    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(late).size() == 2; }));
    EXPECT_EQ(HeardBy(late)[0].data, relayed.data);
    EXPECT_EQ(HeardBy(late)[0].bitCount, relayed.bitCount);
    EXPECT_EQ(HeardBy(late)[1].bitCount, own.GetNumberOfBitsUsed());
}

// RemoveRPCs drops the entries that match player, view and group mask together. A player of -1 and
// an unassigned view each match anything, while a mask of 0 matches no group and so removes
// nothing.
TEST_F(NetworkRPC, RemovesBufferedCallsByPlayerViewAndGroup)
{
    StartServer();
    const NetworkViewID first = NetworkViewID::Scene(1);
    const NetworkViewID second = NetworkViewID::Scene(2);
    const BitStream stream;
    server.BufferRPC("a", 1, first, 0, stream);
    // Instantiation is buffered under the unassigned id.
    server.BufferRPC("b", 1, NetworkViewID::Unassigned(), 2, stream);
    server.BufferRPC("c", 2, second, 0, stream);
    server.BufferRPC("d", 2, first, 3, stream);

    // The second step takes "a" and "d", which share the first view, whoever called them. The
    // third takes nothing: player 1 still owns "b", but in group 2, and the mask holds just bit 0.
    // The fourth has bit 2 and takes "b".
    const struct {
        int32_t playerID;
        NetworkViewID viewID;
        uint32_t groupMask;
        std::vector<std::string> left;
    } steps[] = {
        {-1, NetworkViewID::Unassigned(), 0, {"a", "b", "c", "d"}},
        {-1, first, ~0u, {"b", "c"}},
        {1, NetworkViewID::Unassigned(), 1u << 0, {"b", "c"}},
        {-1, NetworkViewID::Unassigned(), 1u << 2, {"c"}},
        {-1, NetworkViewID::Unassigned(), ~0u, {}},
    };
    // The steps build on each other: one starts from what the step before left, so their order
    // cannot be changed freely.
    for (const auto& step : steps) {
        server.RemoveRPCs(step.playerID, step.viewID, step.groupMask);
        EXPECT_EQ(BufferedNames(server), step.left) << step.playerID << " " << step.viewID.ToString();
    }
}

// A targeted call sent to the server carries a set bit and the id of the player it is meant for.
// The server passes it on with a cleared bit and no id, leaving the arguments as they were, so the
// target receives a shorter message than the caller sent.
TEST_F(NetworkRPC, PassesATargetedCallOnToThePlayerItNames)
{
    StartServer();
    const NetworkViewID viewID = NetworkViewID::Scene(1);
    MakeView(viewID);
    RawPeer& caller = JoinRawPlayer();
    RawPeer& target = JoinRawPlayer();

    BitStream call = MakeRPCHeader(viewID, int32_t(RPCAudience::Target));
    call.Write1();
    call.Write(PlayerIDOf(target));
    SendRPCFrom(caller, kTestRPC, WithArguments(call));
    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(target).size() == 1; }));

    // Builds the form the target should get: the same header, a zero bit in place of the set bit
    // and the id, then the same eleven argument bits.
    const BitStream expected = WithArguments([&] {
        BitStream direct = MakeRPCHeader(viewID, int32_t(RPCAudience::Target));
        direct.Write0();
        return direct;
    }());
    EXPECT_EQ(HeardBy(target)[0].bitCount, expected.GetNumberOfBitsUsed());
    EXPECT_TRUE(std::ranges::equal(HeardBy(target)[0].data, expected.GetBytes()));
    EXPECT_FALSE(log.Contains("Could't invoke RPC function")) << "a relayed call is not run on the server";

    // Without a player 99 there is nobody to pass the call to, and the log line is the sign that
    // the server noticed.
    BitStream toNobody = MakeRPCHeader(viewID, int32_t(RPCAudience::Target));
    toNobody.Write1();
    toNobody.Write(int32_t(99));
    SendRPCFrom(caller, kTestRPC, toNobody);
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("because the player 99 is not connected"); }));
}

// The stranger has a connection but has not joined. A destroy, a targeted relay and a batch
// request from it are refused with log lines of their own, which is what the test waits for. The
// view and the real player are there to show that nothing took effect.
TEST_F(NetworkRPC, TakesDestroyAndRelayRequestsOnlyFromPlayers)
{
    StartServer();
    const NetworkViewID viewID = NetworkViewID::Scene(1);
    NetworkView& view = MakeView(viewID);
    RawPeer& stranger = ConnectStranger();
    RawPeer& player = JoinRawPlayer();

    BitStream destroy;
    viewID.Write(destroy);
    SendRPCFrom(stranger, "__RPCNetworkDestroy", destroy);
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("which is not a connected player, was ignored"); }));

    // The target is a connected player, so the refusal must come from who is asking and not from a
    // missing target.
    BitStream relay = MakeRPCHeader(viewID, int32_t(RPCAudience::Target));
    relay.Write1();
    relay.Write(PlayerIDOf(player));
    SendRPCFrom(stranger, kTestRPC, relay);
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("which only a server does for its players"); }));

    SendRPCFrom(stranger, "__RPCRequestViewIDBatch", BitStream());
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("he is not in the player list!"); }));
    // The player holds batches 1 and 2.
    EXPECT_EQ(server.GetViewIDOwner(NetworkViewID::Allocated(150)), -1) << "no batch was granted";

    SendRPCFrom(stranger, kTestRPC, MakeRPCHeader(viewID, kToOthersBuffered));
    // The absence of a relay gives no condition to wait for, so a fixed number of rounds has to
    // pass before the checks mean anything.
    UpdateForAWhile();
    EXPECT_THAT(HeardBy(player), IsEmpty());
    EXPECT_THAT(server.GetRPCBuffer(), IsEmpty());
    EXPECT_EQ(server.ViewIDToNetworkView(viewID), &view);
}

// The server has no view with id 77, yet other players may, so it logs the failed lookup and still
// sends the destroy on. The caller does not get its own request back.
TEST_F(NetworkRPC, ForwardsADestroyTheServerCannotCarryOut)
{
    StartServer();
    RawPeer& caller = JoinRawPlayer();
    RawPeer& other = JoinRawPlayer();
    BitStream destroy;
    NetworkViewID::Allocated(77).Write(destroy);
    SendRPCFrom(caller, "__RPCNetworkDestroy", destroy);
    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(other).size() == 1; }));
    EXPECT_TRUE(log.Contains("the network view 'AllocatedID: 77' could not be located"));
    EXPECT_THAT(NamesOf(HeardBy(other)), ElementsAre("__RPCNetworkDestroy"));
    EXPECT_THAT(HeardBy(caller), IsEmpty());
}

// Handing a buffered call for the others straight to the client's relay method must leave its
// buffer empty. Removal works by request: the client names its own player id, and the entry goes
// from the server's buffer.
TEST_F(NetworkRPC, AClientNeitherRelaysNorBuffersButAsksTheServerToRemove)
{
    ConnectClient();
    BitStream call = MakeRPCHeader(NetworkViewID::Scene(1), kToOthersBuffered);
    client.RelayReceivedRPC("TestRPC", kToOthersBuffered, NetworkViewID::Scene(1), 0, 0, client.GetServerAddress(),
                            call);
    EXPECT_THAT(client.GetRPCBuffer(), IsEmpty());

    server.BufferRPC("mine", client.GetPlayerID(), NetworkViewID::Scene(1), 0, call);
    // Same view and group as the entry above but owned by player 0, so it survives only if the
    // removal goes by player.
    server.BufferRPC("theirs", 0, NetworkViewID::Scene(1), 0, call);
    client.RemoveRPCs(client.GetPlayerID(), NetworkViewID::Unassigned(), ~0u);
    EXPECT_TRUE(UpdateUntil([&] { return server.GetRPCBuffer().size() == 1; }));
    EXPECT_THAT(BufferedNames(server), ElementsAre("theirs"));
}

TEST_F(NetworkRPC, DropsAnInstantiationWhoseCountOutrunsItsBits)
{
    StartServer();
    RawPeer& caller = JoinRawPlayer();
    RawPeer& other = JoinRawPlayer();
    // Writes the count separately from the ids, so a message can claim more ids than it holds. The
    // fields before it must keep their order and widths, or the count would be read from the wrong
    // bits.
    const auto instantiation = [](int32_t count, int32_t idsWritten) {
        BitStream stream;
        stream.Write(int32_t(0));
        for (int i = 0; i < 4; ++i)
            stream.Write(uint32_t(0x1234 + i));
        stream.Write(uint8_t(255));
        for (int i = 0; i < 7; ++i)
            stream.Write(0.0f);
        stream.Write(count);
        for (int i = 0; i < idsWritten; ++i)
            NetworkViewID::Allocated(uint32_t(60 + i)).Write(stream);
        return stream;
    };
    // Claims 2147483647 ids and holds two. The message must be refused before it is relayed or
    // buffered.
    SendRPCFrom(caller, "__RPCNetworkInstantiate", instantiation(0x7FFFFFFF, 2));
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("Network.Instantiate from"); }));
    SendRPCFrom(caller, "__RPCNetworkInstantiate", instantiation(-1, 0));
    // The log already holds the refusal of the first message, so the second cannot be waited for
    // by its text.
    UpdateForAWhile();
    EXPECT_THAT(HeardBy(other), IsEmpty());
    EXPECT_THAT(server.GetRPCBuffer(), IsEmpty());

    // A whole message for a prefab this player lacks is still passed on, and kept for later players.
    SendRPCFrom(caller, "__RPCNetworkInstantiate", instantiation(2, 2));
    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(other).size() == 1; }));
    EXPECT_TRUE(log.Contains("because the asset couldn't be found in the project"));
    EXPECT_THAT(BufferedNames(server), ElementsAre("__RPCNetworkInstantiate"));
    // The message carries ids 60 and 61, but the entry is stored under no view, so a removal that
    // names a view will not match it.
    EXPECT_TRUE(server.GetRPCBuffer()[0].viewID.IsUnassigned());
}

// Waiting for pending batches to arrive after each id lets the client go well past its first
// hundred ids without running dry. Afterwards the client and the server must agree on who owns
// them.
TEST_F(NetworkRPC, AClientTakesMoreBatchesAsItAllocatesAcrossFrames)
{
    ConnectClient();
    std::vector<NetworkViewID> allocated;
    for (int i = 0; i < 150; ++i) {
        allocated.push_back(client.AllocateViewID());
        ASSERT_FALSE(allocated.back().IsUnassigned()) << i;
        ASSERT_TRUE(UpdateUntil([&] { return client.GetViewIDAllocator().GetPendingBatches() == 0; }));
    }
    // Sorting puts equal ids side by side, where adjacent_find can see them. Batches need not have
    // come in ascending order.
    std::ranges::sort(allocated, {}, &NetworkViewID::GetID);
    EXPECT_EQ(std::ranges::adjacent_find(allocated), allocated.end()) << "every id once";
    for (const NetworkViewID& viewID : allocated) {
        EXPECT_EQ(server.GetViewIDOwner(viewID), client.GetPlayerID()) << viewID.ToString();
        EXPECT_TRUE(client.WasViewIDAllocatedByMe(viewID));
    }
    EXPECT_GE(client.GetViewIDAllocator().GetAvailableRanges().size(), 2u);
}

// Several views may share an id, and the lookup returns the first, with synchronised views ahead
// of the others. Changing an id or destroying a view must take effect on the next lookup, until
// none is left and the result is null with a log line.
TEST_F(NetworkRPC, FindsTheFirstViewOfAnIdAndForgetsDestroyedOnes)
{
    const NetworkViewID shared = NetworkViewID::Scene(5);
    NetworkView& quiet = MakeView(shared);
    // Changing the setting alone does not move a view that has already joined, hence the switch
    // off and on again below.
    quiet.SetStateSynchronization(NetworkView::StateSynchronization::Off);
    // The list is chosen when the view joins the manager.
    quiet.SetEnabled(false);
    quiet.SetEnabled(true);
    EXPECT_EQ(server.ViewIDToNetworkView(shared), &quiet);

    NetworkView& synchronized = MakeView(shared);
    NetworkView& later = MakeView(shared);
    EXPECT_EQ(server.ViewIDToNetworkView(shared), &synchronized) << "synchronised views come first";

    // The moved view is found under its new id at once, and the old id falls to the next
    // synchronised view, not to the quiet one made earlier.
    synchronized.SetViewID(NetworkViewID::Scene(6));
    EXPECT_EQ(server.ViewIDToNetworkView(NetworkViewID::Scene(6)), &synchronized);
    EXPECT_EQ(server.ViewIDToNetworkView(shared), &later);

    DestroyObject(later.GetGameObjectPtr());
    EXPECT_EQ(server.ViewIDToNetworkView(shared), &quiet);
    DestroyObject(quiet.GetGameObjectPtr());
    EXPECT_EQ(server.ViewIDToNetworkView(shared), nullptr);
    EXPECT_TRUE(log.Contains("View ID SceneID: 5 Level Prefix: 0 not found during lookup."));
}

} // namespace
} // namespace Vorna

/*
 * Runs a server against bare kit peers and gathers what reaches them. RPCs arrive through one
 * callback, go into a list shared by the whole process and are told apart again by the receiving
 * peer, while state messages are picked out of the packets that the raw peer keeps. The server has
 * to be started before a peer joins. The shared list is emptied both before and after a test, so
 * that no test hears the calls of another.
 */
#include "Tests/Runtime/Network/ViewFixture.h"

#include "Runtime/BaseClasses/Transform.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr const char* kHeardRPCNames[] = {"TestRPC", "__RPCNetworkInstantiate", "__RPCNetworkDestroy"};

std::vector<ViewFixture::HeardRPC>& GetHeard()
{
    static std::vector<ViewFixture::HeardRPC> heard;
    return heard;
}

void RecordRPC(const NetworkKit::RpcParameters& parameters)
{
    // A part of a byte takes a whole one: 9 bits copy (9 + 7) / 8 = 2 bytes. The exact bit count
    // is kept beside them, since it can't be told from the bytes.
    GetHeard().push_back({.recipient = parameters.recipient,
                          .name = parameters.functionName,
                          .data = {parameters.input, parameters.input + (parameters.numberOfBitsOfData + 7) / 8},
                          .bitCount = parameters.numberOfBitsOfData});
}

} // namespace

ViewFixture::ViewFixture()
{
    GetHeard().clear();
    server.RegisterRPC(kTestRPC, &NetworkView::ReceiveRPC);
}

ViewFixture::~ViewFixture()
{
    GetHeard().clear();
}

void ViewFixture::StartServer()
{
    // A failed assertion returns from this function alone; the calling test runs on with a server
    // that did not start.
    ASSERT_EQ(server.InitializeServer(8, 0), 0);
    // The tests send state themselves, pass by pass.
    server.SetSendRate(1e-6f);
}

NetworkFixture::RawPeer& ViewFixture::JoinRawPlayer()
{
    RawPeer& raw = ConnectRawPeer();
    for (const char* name : kHeardRPCNames)
        raw.peer.RegisterAsRemoteProcedureCall(name, &RecordRPC);
    // Counted before the init goes out, so that the wait below is for one player more than there
    // were.
    const int32_t players = server.GetPlayerCount();
    const uint8_t init[] = {ToUnderlying(NetworkMessageID::ClientInit), 1, 0, 0, 0};
    SendRaw(raw, init, raw.lastSender);
    EXPECT_TRUE(UpdateUntil([&] { return server.GetPlayerCount() == players + 1; }));
    return raw;
}

// Hears the same RPC names as a player, so that silence means that nothing was sent to it, not
// that a handler was lacking.
NetworkFixture::RawPeer& ViewFixture::ConnectStranger()
{
    RawPeer& raw = ConnectRawPeer();
    for (const char* name : kHeardRPCNames)
        raw.peer.RegisterAsRemoteProcedureCall(name, &RecordRPC);
    return raw;
}

int32_t ViewFixture::PlayerIDOf(const RawPeer& raw)
{
    NetworkKit::SystemAddress address = raw.peer.GetInternalId();
    // The server sees the raw peer on loopback.
    for (const PlayerRecord& player : server.GetPlayers())
        if (player.address.port == address.port)
            return player.playerID;
    // No player record has the peer's port, as for a peer that has not sent its client init.
    return -1;
}

NetworkView& ViewFixture::MakeView(const NetworkViewID& viewID)
{
    GameObject& gameObject = MakeGameObject<Transform, NetworkView>("Viewed");
    NetworkView& view = *gameObject.QueryComponent<NetworkView>();
    view.SetObserved(gameObject.QueryComponent<Transform>());
    view.SetViewID(viewID);
    return view;
}

void ViewFixture::SendRPCFrom(RawPeer& raw, const std::string& name, const NetworkKit::BitStream& stream)
{
    EXPECT_TRUE(raw.peer.Rpc(name, &stream, NetworkKit::PacketPriority::High,
                             NetworkKit::PacketReliability::ReliableOrdered, 0, raw.lastSender, false,
                             NetworkKit::GetTime()));
}

std::vector<ViewFixture::HeardRPC> ViewFixture::HeardBy(const RawPeer& raw) const
{
    std::vector<HeardRPC> heard;
    for (const HeardRPC& rpc : GetHeard())
        if (rpc.recipient == &raw.peer)
            heard.push_back(rpc);
    return heard;
}

std::vector<uint8_t> ViewFixture::StateMessagesOf(const RawPeer& raw)
{
    std::vector<uint8_t> ids;
    for (const std::vector<uint8_t>& packet : raw.received) {
        // 24 and the time come first.
        if (packet.size() > NetworkKit::kTimestampHeaderBytes &&
            packet[0] == ToUnderlying(NetworkKit::MessageId::Timestamp)) {
            // The strict size check above guarantees this byte, the first after the header.
            const uint8_t id = packet[NetworkKit::kTimestampHeaderBytes];
            if (id == ToUnderlying(NetworkMessageID::StateUpdate) || id == ToUnderlying(NetworkMessageID::StateInitial))
                ids.push_back(id);
        }
    }
    return ids;
}

std::vector<uint8_t> ViewFixture::TakeStateMessages(RawPeer& raw)
{
    std::vector<uint8_t> ids = StateMessagesOf(raw);
    raw.received.clear();
    return ids;
}

NetworkKit::BitStream MakeRPCHeader(const NetworkViewID& viewID, int32_t mode)
{
    NetworkKit::BitStream stream;
    viewID.Write(stream);
    const uint8_t bits = uint8_t(mode);
    stream.WriteBits(&bits, kRPCModeBits);
    return stream;
}

} // namespace Vorna

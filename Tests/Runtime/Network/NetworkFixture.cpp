/*
 * Runs two network managers, and raw kit peers where a test adds them, in one process by updating
 * them in turn until a condition holds. The connection helpers start the peers and then wait in
 * UpdateUntil, which also moves raw packets into each peer's received list. Messages reach the
 * listener through callbacks registered for its class, and Heard and CountHeard search that
 * record. The managers are updated here only inside UpdateUntil, so a test has to wait through it
 * before it looks for an effect.
 */
#include "Tests/Runtime/Network/NetworkFixture.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Network/MasterServerInterface.h"

#include <algorithm>
#include <chrono>

namespace Vorna {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr int kQuietRounds = 50;

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

void ConnectionListener::InitializeClass()
{
    using enum MessageID;
    for (const MessageID id :
         {OnServerInitialized, OnPlayerConnected, OnConnectedToServer, OnPlayerDisconnected, OnDisconnectedFromServer,
          OnFailedToConnect, OnMasterServerEvent, OnFailedToConnectToMasterServer, OnDisconnectedFromMasterServer}) {
        RegisterMessageCallback(kClassID, id, [](Object& receiver, MessageID message, const MessageData& data) {
            auto& listener = static_cast<ConnectionListener&>(receiver);
            // The pointer is null when the message carries no int32_t, and the record then holds
            // 0, so a missing argument and a real zero look the same to Heard.
            const int32_t* argument = std::get_if<int32_t>(&data);
            // Recorded before the hook runs, so a hook that reads the list finds its own message
            // in it.
            listener.heard.emplace_back(message, argument ? *argument : 0);
            if (listener.onMessage)
                listener.onMessage(message, argument ? *argument : 0);
        });
    }
}
VORNA_REGISTER_CLASS(ConnectionListener);

NetworkFixture::NetworkFixture()
    : server(GetNetworkManager()),
      client(MakeObject<NetworkManager>()),
      listener(*MakeGameObject<ConnectionListener>("Listener").QueryComponent<ConnectionListener>())
{
}

NetworkFixture::~NetworkFixture()
{
    // The test body's locals are gone by the time the fixture is destroyed. The hook and the extra
    // polls may have captured them, so both are dropped before the disconnects can raise another
    // message.
    listener.onMessage = nullptr;
    alsoEachRound.clear();
    client.Disconnect(0);
    server.Disconnect(0);
    for (const std::unique_ptr<RawPeer>& raw : rawPeers)
        raw->peer.Shutdown(0);
}

bool NetworkFixture::UpdateUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is tested before the first round and ahead of the deadline, so one that
    // already holds costs no update and succeeds.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        server.NetworkUpdate();
        client.NetworkUpdate();
        GetMasterServerInterface().Update();
        for (const std::function<void()>& poll : alsoEachRound)
            poll();
        for (const std::unique_ptr<RawPeer>& raw : rawPeers) {
            while (NetworkKit::Packet* packet = raw->peer.Receive()) {
                // The bytes are copied out because the packet goes back to the kit two lines
                // below.
                raw->received.emplace_back(packet->data, packet->data + packet->length);
                raw->lastSender = packet->systemAddress;
                raw->peer.DeallocatePacket(packet);
            }
        }
        NetworkKit::Sleep(1);
    }
    return true;
}

void NetworkFixture::UpdateForAWhile()
{
    int rounds = 0;
    // The counter rises with each test of the condition, so the 51st test ends the wait after 50
    // rounds. The result is dropped, as running out of time is no failure here.
    UpdateUntil([&] { return ++rounds > kQuietRounds; });
}

void NetworkFixture::ConnectClient(int32_t connections)
{
    ASSERT_EQ(server.InitializeServer(connections, 0), 0);
    ASSERT_EQ(client.Connect("127.0.0.1", GetServerPort(), 0, ""), 0);
    // Waits for both ends, since either may learn of the connection first. The count must be
    // exactly one, so no other player may have joined before.
    ASSERT_TRUE(UpdateUntil([&] { return client.IsClient() && server.GetPlayerCount() == 1; }));
}

NetworkFixture::RawPeer& NetworkFixture::ConnectRawPeer()
{
    // Held by pointer, so the returned reference stays valid when later peers make the vector
    // grow.
    RawPeer& raw = *rawPeers.emplace_back(std::make_unique<RawPeer>());
    EXPECT_TRUE(raw.peer.Startup(2, 1, {}));
    EXPECT_TRUE(raw.peer.Connect("127.0.0.1", GetServerPort(), {}));
    const auto accepted = [&] {
        return std::ranges::any_of(raw.received, [](const std::vector<uint8_t>& packet) {
            return packet[0] == ToUnderlying(NetworkKit::MessageId::ConnectionRequestAccepted);
        });
    };
    EXPECT_TRUE(UpdateUntil(accepted));
    raw.received.clear();
    return raw;
}

NetworkFixture::RawPeer& NetworkFixture::AcceptClientOnRawPeer(NetworkManager& joining)
{
    RawPeer& raw = *rawPeers.emplace_back(std::make_unique<RawPeer>());
    EXPECT_TRUE(raw.peer.Startup(4, 1, {}));
    raw.peer.SetMaximumIncomingConnections(2);
    EXPECT_EQ(joining.Connect("127.0.0.1", raw.peer.GetInternalId().port, 0, ""), 0);
    const auto initArrived = [&] {
        return std::ranges::any_of(raw.received, [](const std::vector<uint8_t>& packet) {
            return packet[0] == ToUnderlying(NetworkMessageID::ClientInit);
        });
    };
    EXPECT_TRUE(UpdateUntil(initArrived));
    // Drops the handshake packets but leaves lastSender, which still gives the joined manager's
    // address as a target for SendRaw.
    raw.received.clear();
    return raw;
}

void NetworkFixture::SendRaw(RawPeer& raw, std::span<const uint8_t> bytes, NetworkKit::SystemAddress target)
{
    EXPECT_TRUE(raw.peer.Send(bytes, NetworkKit::PacketPriority::High, NetworkKit::PacketReliability::ReliableOrdered,
                              0, target, false));
}

bool NetworkFixture::Heard(MessageID message, int32_t argument) const
{
    return std::ranges::find(listener.heard, ConnectionListener::Heard{message, argument}) != listener.heard.end();
}

size_t NetworkFixture::CountHeard(MessageID message) const
{
    // Compares only the message half of each pair, so the arguments do not matter.
    return static_cast<size_t>(std::ranges::count(listener.heard, message, &ConnectionListener::Heard::first));
}

std::vector<uint8_t> MakeSetPlayerID(int32_t serverID, int32_t playerID, int32_t batchSize,
                                     const std::vector<uint32_t>& batches)
{
    // One byte of message id, five 32-bit words, then the batches: two batches make 1 + 20 + 8 =
    // 29 bytes.
    std::vector<uint8_t> bytes{ToUnderlying(NetworkMessageID::SetPlayerID)};
    AppendU32(bytes, 1);
    AppendU32(bytes, static_cast<uint32_t>(serverID));
    AppendU32(bytes, static_cast<uint32_t>(playerID));
    AppendU32(bytes, static_cast<uint32_t>(batchSize));
    AppendU32(bytes, static_cast<uint32_t>(batches.size()));
    for (const uint32_t batch : batches)
        AppendU32(bytes, batch);
    return bytes;
}

} // namespace Vorna

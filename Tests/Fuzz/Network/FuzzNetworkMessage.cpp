// Hands the input, as one packet, to a server from one of its players and from a stranger, and to a client from its
// server. Each takes it through the kit's decoding into its dispatch, with network views of transforms and
// animations in the scene. Whatever the bytes, nothing may crash, hang or grow without bound.

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <optional>
#include <span>

namespace Vorna {
namespace {

constexpr uint8_t kConnectionAccepted = 13;
constexpr uint8_t kSetPlayerID = 73;
constexpr uint8_t kClientInit = 75;
constexpr int kRoundsPerInput = 4;
constexpr int kRoundsToConnect = 5000;

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

/// A kit peer that speaks to the managers in raw bytes, and remembers where its last packet of a kind came from.
struct RawPeer {
    NetworkKit::Peer peer;
    std::optional<NetworkKit::SystemAddress> accepted;
    std::optional<NetworkKit::SystemAddress> initFrom;

    void Drain()
    {
        while (NetworkKit::Packet* packet = peer.Receive()) {
            if (packet->length > 0 && packet->data[0] == kConnectionAccepted)
                accepted = packet->systemAddress;
            if (packet->length > 0 && packet->data[0] == kClientInit)
                initFrom = packet->systemAddress;
            peer.DeallocatePacket(packet);
        }
    }

    void Send(std::span<const uint8_t> bytes, NetworkKit::SystemAddress target)
    {
        peer.Send(bytes, NetworkKit::PacketPriority::High, NetworkKit::PacketReliability::ReliableOrdered, 0, target,
                  false);
    }
};

class Game {
public:
    Game() { AddViews(); }

    /// Makes the links again where the last input broke them. False when they cannot be made.
    bool Connect()
    {
        if (server.IsServer() && server.GetPlayerCount() == 1 && client.IsClient() && stranger.accepted)
            return true;
        Reset();
        if (server.InitializeServer(8, 0) != 0)
            return false;
        const uint16_t port = server.GetInternalPort();
        for (RawPeer* raw : {&player, &stranger}) {
            raw->peer.Startup(2, 1, {});
            raw->peer.Connect("127.0.0.1", port, {});
        }
        host.peer.Startup(4, 1, {});
        host.peer.SetMaximumIncomingConnections(2);
        client.Connect("127.0.0.1", host.peer.GetInternalId().port, 0, "");
        bool sentInit = false;
        bool sentPlayerID = false;
        for (int round = 0; round < kRoundsToConnect; ++round) {
            Update();
            if (player.accepted && !sentInit) {
                const std::vector<uint8_t> init{kClientInit, 1, 0, 0, 0};
                player.Send(init, *player.accepted);
                sentInit = true;
            }
            if (host.initFrom && !sentPlayerID) {
                host.Send(MakeSetPlayerID(), *host.initFrom);
                sentPlayerID = true;
            }
            if (server.GetPlayerCount() == 1 && client.IsClient() && stranger.accepted)
                return true;
            NetworkKit::Sleep(1);
        }
        return false;
    }

    void Deliver(std::span<const uint8_t> bytes)
    {
        player.Send(bytes, *player.accepted);
        stranger.Send(bytes, *stranger.accepted);
        host.Send(bytes, *host.initFrom);
        for (int round = 0; round < kRoundsPerInput; ++round) {
            NetworkKit::Sleep(1);
            Update();
        }
    }

private:
    void Update()
    {
        server.NetworkUpdate();
        client.NetworkUpdate();
        for (RawPeer* raw : {&player, &stranger, &host})
            raw->Drain();
    }

    void Reset()
    {
        client.Disconnect(0);
        server.Disconnect(0);
        for (RawPeer* raw : {&player, &stranger, &host}) {
            raw->peer.Shutdown(0);
            raw->accepted.reset();
            raw->initFrom.reset();
        }
    }

    /// 73 as a server writes it: player 1, two batches of 50.
    static std::vector<uint8_t> MakeSetPlayerID()
    {
        std::vector<uint8_t> bytes{kSetPlayerID};
        for (const uint32_t word : {1u, 0u, 1u, 50u, 2u, 1u, 2u})
            AppendU32(bytes, word);
        return bytes;
    }

    /// Scene views 1 and 2, the ids of the seeds' state messages.
    static void AddViews()
    {
        GameObject& moved = MakeGameObject<Transform, NetworkView>("Moved");
        NetworkView& movedView = *moved.QueryComponent<NetworkView>();
        movedView.SetObserved(moved.QueryComponent<Transform>());
        movedView.SetViewID(NetworkViewID::Scene(1));

        GameObject& animated = MakeGameObject<Transform, Animation, NetworkView>("Animated");
        NetworkView& animatedView = *animated.QueryComponent<NetworkView>();
        animatedView.SetObserved(animated.QueryComponent<Animation>());
        animatedView.SetViewID(NetworkViewID::Scene(2));
    }

    ScopedEngine m_Engine;

public:
    NetworkManager& server = GetNetworkManager();
    NetworkManager& client = MakeObject<NetworkManager>();
    RawPeer player;
    RawPeer stranger;
    RawPeer host;
};

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    static Game game;
    if (size == 0 || size > NetworkKit::kMaximumMessageBytes || !game.Connect())
        return -1;
    game.Deliver({data, size});
    return 0;
}

// Hands the input, as one packet, to a server from one of its players and from a stranger, and to a client from its
// server. Each takes it through the kit's decoding into its dispatch, with network views of a transform, an animation,
// a rigid body and a script in the scene on either side, and a script that receives RPCs of every parameter type.
// Whatever the bytes, nothing may crash, hang or grow without bound.

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <optional>
#include <span>

namespace Vorna {
namespace {

constexpr uint8_t kConnectionAccepted = 13;
constexpr uint8_t kSetPlayerID = 73;
constexpr uint8_t kClientInit = 75;
constexpr int kRoundsPerInput = 4;
constexpr int kRoundsToConnect = 5000;

/// Receives an RPC of each parameter type on the moved object, and serializes a value of each kind as an observed
/// script.
constexpr const char* kScripts = R"(
class Fuzzed : MonoBehaviour {
    bool m_Flag;
    int m_Count;
    float m_Speed;
    string m_Text = "";
    Vector3 m_Position;
    Quaternion m_Rotation;
    NetworkViewID m_Followed;
    NetworkPlayer m_Player;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info) {
        stream.Serialize(ref m_Flag);
        stream.Serialize(ref m_Count);
        stream.Serialize(ref m_Speed);
        stream.Serialize(ref m_Text);
        stream.Serialize(ref m_Position);
        stream.Serialize(ref m_Rotation);
        stream.Serialize(ref m_Followed);
        stream.Serialize(ref m_Player);
    }

    [RPC] void Flag(bool value) { m_Flag = value; }
    [RPC] void Count(int value) { m_Count = value; }
    [RPC] void Speed(float value) { m_Speed = value; }
    [RPC] void Say(string text) { m_Text = text; }
    [RPC] void Pick(NetworkPlayer player) { m_Player = player; }
    [RPC] void Follow(NetworkViewID id) { m_Followed = id; }
    [RPC] void Move(Vector3 position) { m_Position = position; }
    [RPC] void Turn(Quaternion rotation) { m_Rotation = rotation; }
    [RPC] void Blob(byte[] bytes, NetworkMessageInfo info) { m_Count = bytes.Length; }
}
)";

/// The engine with the script runtime, and the scripts above loaded.
class Scripting : public ScriptFixture {
public:
    Scripting() { LoadScripts(kScripts); }

    static MonoScript& GetFuzzed()
    {
        static MonoScript& script = MakeScript("Fuzzed");
        return script;
    }

private:
    void TestBody() override {}
};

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

/// Makes the manager the one that views and handlers find while it lives, so that the client's views join the client
/// and what arrives there reaches them. The server is the one otherwise.
class AsFoundNetworkManager {
public:
    explicit AsFoundNetworkManager(NetworkManager& manager) : m_Previous(Slot()) { Slot() = &manager; }
    ~AsFoundNetworkManager() { Slot() = m_Previous; }
    AsFoundNetworkManager(const AsFoundNetworkManager&) = delete;
    AsFoundNetworkManager& operator=(const AsFoundNetworkManager&) = delete;

private:
    static GameManager*& Slot()
    {
        return GetManagerContext().managers[ManagerContext::GetSlot(NetworkManager::kClassID)];
    }

    GameManager* m_Previous;
};

class Game {
public:
    Game()
    {
        AddViews();
        {
            const AsFoundNetworkManager asClient(client);
            AddViews();
        }
        // The scripting host tells the main network manager of the scripts' RPCs; the client is told here.
        RegisterScriptRPCs();
        for (const char* name : {"Flag", "Count", "Speed", "Say", "Pick", "Follow", "Move", "Turn", "Blob"})
            client.RegisterRPC(name, &NetworkView::ReceiveRPC);
    }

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
        {
            const AsFoundNetworkManager asClient(client);
            client.Connect("127.0.0.1", host.peer.GetInternalId().port, 0, "");
        }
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
        {
            const AsFoundNetworkManager asClient(client);
            client.NetworkUpdate();
        }
        for (RawPeer* raw : {&player, &stranger, &host})
            raw->Drain();
    }

    void Reset()
    {
        {
            const AsFoundNetworkManager asClient(client);
            client.Disconnect(0);
        }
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

    static void AddView(GameObject& gameObject, Component* observed, uint32_t id)
    {
        NetworkView& view = AttachComponent<NetworkView>(gameObject);
        view.SetObserved(observed);
        view.SetViewID(NetworkViewID::Scene(id));
    }

    /// Scene views 1 to 4, the ids of the seeds' state messages. The script's RPCs go to view 1.
    static void AddViews()
    {
        GameObject& moved = MakeGameObject<Transform>("Moved");
        AddComponentChecked(moved, ClassID::MonoBehaviour, &Scripting::GetFuzzed());
        AddView(moved, moved.QueryComponent<Transform>(), 1);

        GameObject& animated = MakeGameObject<Transform, Animation>("Animated");
        AddView(animated, animated.QueryComponent<Animation>(), 2);

        GameObject& body = MakeGameObject<Transform, BoxCollider, Rigidbody>("Body");
        AddView(body, body.QueryComponent<Rigidbody>(), 3);

        GameObject& scripted = MakeGameObject<Transform>("Scripted");
        Component* script = AddComponentChecked(scripted, ClassID::MonoBehaviour, &Scripting::GetFuzzed());
        AddView(scripted, script, 4);
    }

    Scripting m_Scripting;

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

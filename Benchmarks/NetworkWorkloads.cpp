/*
 * Measures networking between real player processes, or between a server player and bare protocol
 * peers run by a thread here. Each measurement picks a free loopback port, writes it into the
 * scripts of the games, starts the server and waits for its first frame before any client comes.
 * The figure is what one script writes to its log or output: the server's for sending state and
 * for RPCs, the client's for receiving state.
 */
#include "Benchmarks/PlayedFigure.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Vorna {
namespace {

constexpr int32_t kMoverCount = 1000;
constexpr int32_t kBareClientCount = 16;
constexpr int32_t kRPCCount = 10000;

// Binding a UDP socket to port 0 makes the system choose an unused port, which `getsockname` then
// reads back. The socket is closed before the return so that the game can bind the port itself.
int32_t FindFreePort()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof(address);
    bind(socket, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket);
    // The address holds the port in network byte order, while the scripts take a plain number.
    return ntohs(address.sin_port);
}

/// The script's object, with the fields given, and a network view that observes the script.
bool AddNetworkedScript(TestGame& game, std::string_view className, std::vector<Field> fields)
{
    // Fails before anything is added to the level if the script does not compile.
    const std::optional<GameScripts> scripts = CompileScript(game, "Network.cs");
    if (!scripts)
        return false;
    const StoredGameObject object = game.firstLevel.AddGameObject(className);
    StoredObject& behaviour = scripts->AddBehaviour(object, className);
    // The fields are moved out one by one, which is why the list is taken by value.
    for (Field& field : fields)
        behaviour.fields.AddField(std::move(field));
    object.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(behaviour));
    game.GetSettings().Set("runInBackground", true);
    return true;
}

/// Objects whose network views send their transforms, delta-compressed; built alike, so that every game that adds
/// them gives them the same scene ids.
void AddMovers(TestGame& game)
{
    for (int32_t i = 0; i < kMoverCount; ++i) {
        const StoredGameObject mover = game.firstLevel.AddGameObject("Mover");
        mover.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(mover.transform));
    }
}

/// Players that speak only what the server needs to take them in, and drop what it sends.
class BareClients {
public:
    explicit BareClients(int32_t port)
    {
        for (int32_t i = 0; i < kBareClientCount; ++i) {
            auto& peer = m_Peers.emplace_back(std::make_unique<NetworkKit::Peer>());
            peer->Startup(1, 1, {});
            peer->Connect("127.0.0.1", static_cast<uint16_t>(port), {});
        }
        // Starts only after the loop has filled the list, so the list no longer changes while the
        // thread walks over it.
        m_Thread = std::thread([this] { Serve(); });
    }

    ~BareClients()
    {
        // The order matters: the flag ends the loop, the join waits until the thread has let go of
        // the peers, and only then are they shut down.
        m_Stopping = true;
        m_Thread.join();
        for (auto& peer : m_Peers)
            peer->Shutdown(0);
    }

private:
    // Runs on the thread until the flag is set. Each round empties the queue of every peer in turn
    // and answers only the packet that accepts the connection.
    void Serve()
    {
        constexpr uint8_t kConnectionAccepted = 13;
        constexpr uint8_t kClientInit = 75;
        constexpr uint32_t kProtocolVersion = 1;
        while (!m_Stopping) {
            bool idle = true;
            for (auto& peer : m_Peers) {
                while (NetworkKit::Packet* packet = peer->Receive()) {
                    idle = false;
                    // The length is checked first, since an empty packet has no first byte to tell
                    // its kind.
                    if (packet->length > 0 && packet->data[0] == kConnectionAccepted) {
                        NetworkKit::BitStream init;
                        // The answer is one byte for the kind, followed by the version in 32 bits,
                        // sent reliably to the address that accepted.
                        init.Write(kClientInit);
                        init.Write(kProtocolVersion);
                        peer->Send(init, NetworkKit::PacketPriority::High,
                                   NetworkKit::PacketReliability::ReliableOrdered, 0, packet->systemAddress, false);
                    }
                    // Every packet goes back to the peer that handed it out, whether it was
                    // answered or dropped.
                    peer->DeallocatePacket(packet);
                }
            }
            // Sleeps only after a round in which no peer had a packet, so a burst is drained
            // without pauses and an idle thread does not take processor time from the measured
            // server.
            if (idle)
                NetworkKit::Sleep(1);
        }
    }

    std::vector<std::unique_ptr<NetworkKit::Peer>> m_Peers;
    // Atomic because the destructor sets it on one thread while `Serve` reads it on another.
    std::atomic<bool> m_Stopping = false;
    std::thread m_Thread;
};

// Blocks until the player ends, then looks for the label in its log and output together. A figure
// counts only if the exit code is 0; otherwise everything the player said goes to standard error
// to explain the failure.
Figure ReadPlayerFigure(GameProcess& player, std::string_view label)
{
    const int exitCode = player.Wait();
    const std::string said = player.GetLog() + player.GetOutput();
    const Figure figure = ReadFigure(said, label);
    if (exitCode != 0 || !figure)
        std::fprintf(stderr, "The player ended with %d, and said:\n%s", exitCode, said.c_str());
    return exitCode == 0 ? figure : std::nullopt;
}

} // namespace

Figure MeasureStateSending()
{
    const int32_t port = FindFreePort();
    const PrivateHome home;
    TestGame server(home);
    // The script is told to expect 16 players, the same constant that sets how many bare clients
    // connect.
    if (!AddNetworkedScript(server, "StateServer", {{"port", port}, {"players", kBareClientCount}}))
        return std::nullopt;
    AddMovers(server);
    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Presented the first frame");
    // A named local, so the clients stay connected until the server has ended and its figure has
    // been read.
    const BareClients clients(port);
    return ReadPlayerFigure(serverRun, "ms/frame: ");
}

Figure MeasureStateReceiving()
{
    const int32_t port = FindFreePort();
    const PrivateHome serverHome;
    TestGame server(serverHome);
    const PrivateHome clientHome;
    TestGame client(clientHome);
    // Both games are prepared before either starts, so a script that does not compile leaves no
    // process running.
    if (!AddNetworkedScript(server, "StateServer", {{"port", port}, {"players", 0}}) ||
        !AddNetworkedScript(client, "StateClient", {{"port", port}}))
        return std::nullopt;
    AddMovers(server);
    AddMovers(client);
    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Presented the first frame");
    GameProcess clientRun = client.Start({"-batchmode"});
    const Figure figure = ReadPlayerFigure(clientRun, "ms/frame: ");
    // The figure is already in hand; this only lets the server finish before its home is removed.
    serverRun.Wait();
    return figure;
}

Figure MeasureRPCs()
{
    const int32_t port = FindFreePort();
    const PrivateHome serverHome;
    TestGame server(serverHome);
    const PrivateHome clientHome;
    TestGame client(clientHome);
    // Both sides get the same count, so the sink knows how many calls the source will make.
    if (!AddNetworkedScript(server, "RPCSink", {{"port", port}, {"count", kRPCCount}}) ||
        !AddNetworkedScript(client, "RPCSource", {{"port", port}, {"count", kRPCCount}}))
        return std::nullopt;
    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Presented the first frame");
    GameProcess clientRun = client.Start({"-batchmode"});
    // Read from the server here, since it is the receiving side that writes the time for each RPC.
    const Figure figure = ReadPlayerFigure(serverRun, "us/RPC: ");
    clientRun.Wait();
    return figure;
}

} // namespace Vorna

// Players of one networked game, each a real player in batch mode, on this machine's loopback.

#include "Tests/Games/Runner/ScriptGame.h"
#include "Tests/Support/NetworkPeers/ConnectionTesterPeer.h"
#include "Tests/Support/NetworkPeers/Facilitator.h"
#include "Tests/Support/NetworkPeers/ProxyServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Vorna {
namespace {

/// A UDP port of the loopback that nothing uses at the moment.
int32_t FindFreePort()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof(address);
    EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(socket);
    return ntohs(address.sin_port);
}

/// A player of a networked game, whose script is a `NetworkGameTest`: `port` is where the game's server listens.
struct NetworkGame : ScriptGame {
    NetworkGame(const PrivateHome& home, std::string_view scriptPath, int32_t port)
        : ScriptGame(home, scriptPath, {"Scripts/Stored/NetworkGameTest.cs"})
    {
        testBehaviour.fields.AddField({"port", port});
    }

    /// Gives the test's own object a network view that observes its script.
    void ObserveScript()
    {
        testObject.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(testBehaviour));
    }
};

/// Starts the server and, once it has passed the case `ready`, the client; then expects both to pass.
void PlayServerThenClient(NetworkGame& server, std::string_view ready, NetworkGame& client)
{
    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Passed: " + std::string(ready));
    GameProcess clientRun = client.Start({"-batchmode"});
    ScriptGame::ExpectToPass(clientRun);
    ScriptGame::ExpectToPass(serverRun);
}

/// The test's own object carries a network view that observes its script; "Mover" one that observes its transform.
/// Both games are built alike, so that their scene views have the same ids.
void AddNetworkViews(NetworkGame& game)
{
    game.ObserveScript();
    const StoredGameObject mover = game.firstLevel.AddGameObject("Mover");
    mover.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(mover.transform));
}

TEST(Networking, AClientAndAServerExchangeRPCsAndState)
{
    const int32_t port = FindFreePort();
    const PrivateHome serverHome;
    NetworkGame server(serverHome, "Scripts/Stored/NetworkServer.cs", port);
    AddNetworkViews(server);
    server.scripts.AddBehaviour(server.testObject, "Echo");
    const PrivateHome clientHome;
    NetworkGame client(clientHome, "Scripts/Stored/NetworkClient.cs", port);
    AddNetworkViews(client);
    PlayServerThenClient(server, "StartsAServer", client);
}

/// The server's clock runs seconds ahead of the client's, since the client starts seconds after it; each player finds
/// the other's calls, and the client the server's state, stamped in its own clock no earlier than they can have been
/// sent and no later than they arrived.
TEST(Networking, PlayersStartedSecondsApartReadEachOthersTimeStampsInTheirOwnClocks)
{
    const int32_t port = FindFreePort();
    const PrivateHome serverHome;
    NetworkGame server(serverHome, "Scripts/Stored/NetworkClocks.cs", port);
    server.testBehaviour.fields.AddField({"serves", 1});
    server.ObserveScript();
    const PrivateHome clientHome;
    NetworkGame client(clientHome, "Scripts/Stored/NetworkClocks.cs", port);
    client.testBehaviour.fields.AddField({"serves", 0});
    client.ObserveScript();
    PlayServerThenClient(server, "StartsTheServerOrJoinsItSecondsLater", client);
}

/// Two ports that nothing uses, one for each of two servers.
std::pair<int32_t, int32_t> FindTwoFreePorts()
{
    const int32_t first = FindFreePort();
    int32_t second = FindFreePort();
    while (second == first)
        second = FindFreePort();
    return {first, second};
}

/// A server for one player refuses a second; the link to its player lasts through a stall of the server's main thread
/// past the time-out and then through one of the player's. The player gets the call sent just before the server's
/// `Disconnect(200)` and then hears why the link ended. A server that dies is heard of as lost.
TEST(Networking, LinksEndWithTheirReasonsAndOutlastAStalledMainThreadOnEitherSide)
{
    const auto [port, dyingPort] = FindTwoFreePorts();
    const PrivateHome serverHome;
    NetworkGame server(serverHome, "Scripts/Stored/NetworkEndsServer.cs", port);
    AddNetworkViews(server);
    const PrivateHome dyingHome;
    NetworkGame dying(dyingHome, "Scripts/Stored/NetworkDyingServer.cs", dyingPort);
    AddNetworkViews(dying);
    const PrivateHome clientHome;
    NetworkGame client(clientHome, "Scripts/Stored/NetworkEndsClient.cs", port);
    AddNetworkViews(client);
    client.testBehaviour.fields.AddField({"dyingPort", dyingPort});
    const PrivateHome refusedHome;
    NetworkGame refused(refusedHome, "Scripts/Stored/NetworkRefusedClient.cs", port);

    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Passed: StartsAServerForOnePlayer");
    GameProcess dyingRun = dying.Start({"-batchmode"});
    dyingRun.AwaitLog("Passed: StartsAServer");
    GameProcess clientRun = client.Start({"-batchmode"});
    serverRun.AwaitLog("Passed: HearsThePlayerJoin");
    GameProcess refusedRun = refused.Start({"-batchmode"});
    ScriptGame::ExpectToPass(refusedRun);
    clientRun.AwaitLog("Passed: JoinsAServerThatWillDie");
    dyingRun.SendSignal(SIGKILL);
    dyingRun.Wait();
    ScriptGame::ExpectToPass(clientRun);
    ScriptGame::ExpectToPass(serverRun);
}

/// The test's own view, and a level "Second" whose "Arrival" carries a view and the script of that name. Neither view
/// synchronises state, so that only calls travel.
void AddLevelWithArrival(NetworkGame& game)
{
    game.testObject.AddComponent(ClassID::NetworkView).Set("m_StateSynchronization", 0);
    const StoredGameObject arrival = game.data.AddLevel("Second").AddGameObject("Arrival");
    arrival.AddComponent(ClassID::NetworkView)
        .Set("m_StateSynchronization", 0)
        .Set("m_Observed", StoredReference(arrival.transform));
    game.scripts.AddBehaviour(arrival, "Arrival");
}

TEST(Networking, CallsSentWhileAClientLoadsALevelReachTheNewLevelsViews)
{
    const int32_t port = FindFreePort();
    const PrivateHome serverHome;
    NetworkGame server(serverHome, "Scripts/Stored/NetworkLevelServer.cs", port);
    AddLevelWithArrival(server);
    const PrivateHome clientHome;
    NetworkGame client(clientHome, "Scripts/Stored/NetworkLevelClient.cs", port);
    AddLevelWithArrival(client);
    PlayServerThenClient(server, "StartsAServer", client);
}

/// A prefab that network instantiation knows by the same GUID in every game built this way.
StoredReference AddCrystalPrefab(ScriptGame& game)
{
    const StoredGameObject crystal = game.data.GetSharedAssets().AddGameObject("Crystal");
    crystal.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(crystal.transform));
    game.data.AddNetworkPrefab(crystal);
    return crystal;
}

NetworkGame& MakeGuest(std::optional<NetworkGame>& guest, const PrivateHome& home, int32_t port, bool late)
{
    guest.emplace(home, "Scripts/Stored/NetworkGuest.cs", port);
    AddNetworkViews(*guest);
    AddCrystalPrefab(*guest);
    guest->testBehaviour.fields.AddField({"late", late ? 1 : 0});
    return *guest;
}

/// A host and two guests, the second of which joins once the first has what the host buffered.
TEST(Networking, ALateGuestGetsWhatWasBufferedAndReachesTheOtherThroughTheServer)
{
    const int32_t port = FindFreePort();
    const PrivateHome hostHome;
    NetworkGame host(hostHome, "Scripts/Stored/NetworkHost.cs", port);
    AddNetworkViews(host);
    host.testBehaviour.fields.AddField(Field::Reference("prefab", "GameObject", AddCrystalPrefab(host)));
    const PrivateHome firstHome;
    const PrivateHome lateHome;
    std::optional<NetworkGame> first;
    std::optional<NetworkGame> late;
    MakeGuest(first, firstHome, port, false);
    MakeGuest(late, lateHome, port, true);

    GameProcess hostRun = host.Start({"-batchmode"});
    hostRun.AwaitLog("Passed: StartsWithAPassword");
    GameProcess firstRun = first->Start({"-batchmode"});
    firstRun.AwaitLog("Passed: GetsTheBufferedRPCAndTheInstantiatedObject");
    GameProcess lateRun = late->Start({"-batchmode"});
    ScriptGame::ExpectToPass(lateRun);
    ScriptGame::ExpectToPass(firstRun);
    ScriptGame::ExpectToPass(hostRun);
}

/// A proxy relay, served on a thread of its own while the players run. It started before them, so its clock is ahead
/// of theirs.
struct ProxyService {
    ProxyService(uint16_t relayPort, const std::string& password) : proxy(0, relayPort, password), port(proxy.GetPort())
    {
        poller = std::thread([this] {
            while (!isDone) {
                proxy.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~ProxyService()
    {
        isDone = true;
        poller.join();
    }

    ProxyServer proxy;
    const int32_t port;
    std::atomic<bool> isDone = false;
    std::thread poller;
};

NetworkGame& MakeProxyGuest(std::optional<NetworkGame>& guest, const PrivateHome& home, int32_t port,
                            const ProxyService& proxy, int32_t relayPort, bool behindProxy)
{
    guest.emplace(home, "Scripts/Stored/ProxyGuest.cs", port);
    AddNetworkViews(*guest);
    guest->testBehaviour.fields.AddField({"proxyPort", proxy.port});
    guest->testBehaviour.fields.AddField({"relayPort", relayPort});
    guest->testBehaviour.fields.AddField({"behindProxy", behindProxy ? 1 : 0});
    guest->testBehaviour.fields.AddField(Field::Reference("prefab", "GameObject", AddCrystalPrefab(*guest)));
    return *guest;
}

/// A host behind a proxy, a guest behind the same proxy that names the host, and a guest that joins at the relay port
/// the proxy gave the host. Calls, state, instantiations, view-id grants and the removal of buffered calls all travel
/// through the proxy; the guest that is killed is heard of as gone.
TEST(Networking, PlayersReachEachOtherOnlyThroughAProxy)
{
    const auto [port, relayPort] = FindTwoFreePorts();
    const ProxyService proxy(static_cast<uint16_t>(relayPort), "relay secret");
    const PrivateHome hostHome;
    NetworkGame host(hostHome, "Scripts/Stored/ProxyHost.cs", port);
    AddNetworkViews(host);
    host.testBehaviour.fields.AddField({"proxyPort", proxy.port});
    host.testBehaviour.fields.AddField({"relayPort", relayPort});
    host.testBehaviour.fields.AddField(Field::Reference("prefab", "GameObject", AddCrystalPrefab(host)));
    const PrivateHome behindHome;
    const PrivateHome relayedHome;
    std::optional<NetworkGame> behind;
    std::optional<NetworkGame> relayed;
    MakeProxyGuest(behind, behindHome, port, proxy, relayPort, true);
    MakeProxyGuest(relayed, relayedHome, port, proxy, relayPort, false);

    GameProcess hostRun = host.Start({"-batchmode"});
    hostRun.AwaitLog("Passed: StartsBehindTheProxy");
    GameProcess behindRun = behind->Start({"-batchmode"});
    hostRun.AwaitLog("Passed: HearsTheFirstGuestsCallsStateAndRemoval");
    GameProcess relayedRun = relayed->Start({"-batchmode"});
    behindRun.AwaitLog("Passed: AwaitsTheFinish");
    behindRun.SendSignal(SIGKILL);
    behindRun.Wait();
    ScriptGame::ExpectToPass(relayedRun);
    ScriptGame::ExpectToPass(hostRun);
}

/// Two facilitators, the second of which lets no punch through, each with a connection tester, served on a thread of
/// their own while the players run.
struct NatServices {
    NatServices()
    {
        failing.SetMode(Facilitator::Mode::FailPunch);
        poller = std::thread([this] {
            while (!isDone) {
                for (Facilitator* facilitator : {&introducing, &failing})
                    facilitator->Poll();
                for (ConnectionTesterPeer* each : {&tester, &failingTester})
                    each->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~NatServices()
    {
        isDone = true;
        poller.join();
    }

    Facilitator introducing;
    Facilitator failing;
    ConnectionTesterPeer tester{introducing.GetPort()};
    ConnectionTesterPeer failingTester{failing.GetPort()};
    std::atomic<bool> isDone = false;
    std::thread poller;
};

/// A client that learns from the testers how this machine can be reached, then joins a server through the facilitator
/// that introduces them, after a join that the facilitator cannot introduce.
TEST(Networking, AClientTestsItsConnectionAndJoinsAServerThroughANatFacilitator)
{
    const NatServices services;
    const int32_t port = FindFreePort();
    const PrivateHome serverHome;
    NetworkGame server(serverHome, "Scripts/Stored/NatServer.cs", port);
    server.testBehaviour.fields.AddField({"facilitatorPort", services.introducing.GetPort()});
    const PrivateHome clientHome;
    NetworkGame client(clientHome, "Scripts/Stored/NatClient.cs", port);
    client.testBehaviour.fields.AddField({"facilitatorPort", services.introducing.GetPort()});
    client.testBehaviour.fields.AddField({"failingFacilitatorPort", services.failing.GetPort()});
    client.testBehaviour.fields.AddField({"testerPort", services.tester.GetPort()});
    client.testBehaviour.fields.AddField({"failingTesterPort", services.failingTester.GetPort()});
    PlayServerThenClient(server, "StartsAServerWithNat", client);
}

} // namespace
} // namespace Vorna

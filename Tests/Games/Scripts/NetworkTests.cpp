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

/// The test's own object carries a network view that observes its script; "Mover" one that observes its transform.
/// Both games are built alike, so that their scene views have the same ids.
void AddNetworkViews(ScriptGame& game, int32_t port)
{
    game.testBehaviour.fields.AddField({"port", port});
    game.testObject.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(game.testBehaviour));
    const StoredGameObject mover = game.firstLevel.AddGameObject("Mover");
    mover.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(mover.transform));
}

TEST(Networking, AClientAndAServerExchangeRPCsAndState)
{
    const int32_t port = FindFreePort();
    const PrivateHome serverHome;
    ScriptGame server(serverHome, "Scripts/Stored/NetworkServer.cs");
    AddNetworkViews(server, port);
    server.scripts.AddBehaviour(server.testObject, "Echo");
    const PrivateHome clientHome;
    ScriptGame client(clientHome, "Scripts/Stored/NetworkClient.cs");
    AddNetworkViews(client, port);

    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Passed: StartsAServer");
    GameProcess clientRun = client.Start({"-batchmode"});
    ScriptGame::ExpectToPass(clientRun);
    ScriptGame::ExpectToPass(serverRun);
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

/// A server for one player refuses a second; its player stays through a stall of the server's main thread past the
/// time-out, gets the call sent just before the server's `Disconnect(200)` and then hears why the link ended. A server
/// that dies is heard of as lost.
TEST(Networking, LinksEndWithTheirReasonsAndOutlastAStalledMainThread)
{
    const auto [port, dyingPort] = FindTwoFreePorts();
    const PrivateHome serverHome;
    ScriptGame server(serverHome, "Scripts/Stored/NetworkEndsServer.cs");
    AddNetworkViews(server, port);
    const PrivateHome dyingHome;
    ScriptGame dying(dyingHome, "Scripts/Stored/NetworkDyingServer.cs");
    AddNetworkViews(dying, dyingPort);
    const PrivateHome clientHome;
    ScriptGame client(clientHome, "Scripts/Stored/NetworkEndsClient.cs");
    AddNetworkViews(client, port);
    client.testBehaviour.fields.AddField({"dyingPort", dyingPort});
    const PrivateHome refusedHome;
    ScriptGame refused(refusedHome, "Scripts/Stored/NetworkRefusedClient.cs");
    refused.testBehaviour.fields.AddField({"port", port});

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
void AddLevelWithArrival(ScriptGame& game, int32_t port)
{
    game.testBehaviour.fields.AddField({"port", port});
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
    ScriptGame server(serverHome, "Scripts/Stored/NetworkLevelServer.cs");
    AddLevelWithArrival(server, port);
    const PrivateHome clientHome;
    ScriptGame client(clientHome, "Scripts/Stored/NetworkLevelClient.cs");
    AddLevelWithArrival(client, port);

    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Passed: StartsAServer");
    GameProcess clientRun = client.Start({"-batchmode"});
    ScriptGame::ExpectToPass(clientRun);
    ScriptGame::ExpectToPass(serverRun);
}

/// A prefab that network instantiation knows by the same GUID in every game built this way.
StoredReference AddCrystalPrefab(ScriptGame& game)
{
    const StoredGameObject crystal = game.data.GetSharedAssets().AddGameObject("Crystal");
    crystal.AddComponent(ClassID::NetworkView).Set("m_Observed", StoredReference(crystal.transform));
    game.data.AddNetworkPrefab(crystal);
    return crystal;
}

ScriptGame& MakeGuest(std::optional<ScriptGame>& guest, const PrivateHome& home, int32_t port, bool late)
{
    guest.emplace(home, "Scripts/Stored/NetworkGuest.cs");
    AddNetworkViews(*guest, port);
    AddCrystalPrefab(*guest);
    guest->testBehaviour.fields.AddField({"late", late ? 1 : 0});
    return *guest;
}

/// A host and two guests, the second of which joins once the first has what the host buffered.
TEST(Networking, ALateGuestGetsWhatWasBufferedAndReachesTheOtherThroughTheServer)
{
    const int32_t port = FindFreePort();
    const PrivateHome hostHome;
    ScriptGame host(hostHome, "Scripts/Stored/NetworkHost.cs");
    AddNetworkViews(host, port);
    host.testBehaviour.fields.AddField(Field::Reference("prefab", "GameObject", AddCrystalPrefab(host)));
    const PrivateHome firstHome;
    const PrivateHome lateHome;
    std::optional<ScriptGame> first;
    std::optional<ScriptGame> late;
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

ScriptGame& MakeProxyGuest(std::optional<ScriptGame>& guest, const PrivateHome& home, int32_t port,
                           const ProxyService& proxy, int32_t relayPort, bool behindProxy)
{
    guest.emplace(home, "Scripts/Stored/ProxyGuest.cs");
    AddNetworkViews(*guest, port);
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
    ScriptGame host(hostHome, "Scripts/Stored/ProxyHost.cs");
    AddNetworkViews(host, port);
    host.testBehaviour.fields.AddField({"proxyPort", proxy.port});
    host.testBehaviour.fields.AddField({"relayPort", relayPort});
    host.testBehaviour.fields.AddField(Field::Reference("prefab", "GameObject", AddCrystalPrefab(host)));
    const PrivateHome behindHome;
    const PrivateHome relayedHome;
    std::optional<ScriptGame> behind;
    std::optional<ScriptGame> relayed;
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
    ScriptGame server(serverHome, "Scripts/Stored/NatServer.cs");
    server.testBehaviour.fields.AddField({"port", port});
    server.testBehaviour.fields.AddField({"facilitatorPort", services.introducing.GetPort()});
    const PrivateHome clientHome;
    ScriptGame client(clientHome, "Scripts/Stored/NatClient.cs");
    client.testBehaviour.fields.AddField({"port", port});
    client.testBehaviour.fields.AddField({"facilitatorPort", services.introducing.GetPort()});
    client.testBehaviour.fields.AddField({"failingFacilitatorPort", services.failing.GetPort()});
    client.testBehaviour.fields.AddField({"testerPort", services.tester.GetPort()});
    client.testBehaviour.fields.AddField({"failingTesterPort", services.failingTester.GetPort()});

    GameProcess serverRun = server.Start({"-batchmode"});
    serverRun.AwaitLog("Passed: StartsAServerWithNat");
    GameProcess clientRun = client.Start({"-batchmode"});
    ScriptGame::ExpectToPass(clientRun);
    ScriptGame::ExpectToPass(serverRun);
}

} // namespace
} // namespace Vorna

// Players of one networked game, each a real player in batch mode, on this machine's loopback.

#include "Tests/Games/Runner/ScriptGame.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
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

} // namespace
} // namespace Vorna

// The host list as scripts read it: each field of every HostData in its place.

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Support/NetworkPeers/MasterServerPeer.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <chrono>
#include <cstring>

namespace Vorna {
namespace {

// Describe joins the fields of each host in a fixed order with bars between them, so that a single
// text comparison reveals a field that ended up in another's place. The address, port and event
// number come first.
constexpr const char* kScripts = R"(
static class Hosts {
    public static void Point(int port) { MasterServer.ipAddress = "127.0.0.1"; MasterServer.port = port; }
    public static void Ask() { MasterServer.RequestHostList("Isles"); }
    public static string Describe() {
        string text = MasterServer.ipAddress + ":" + MasterServer.port + " " + (int)MasterServerEvent.HostListReceived;
        foreach (HostData host in MasterServer.PollHostList())
            text += " " + host.gameName + "|" + host.gameType + "|" + host.connectedPlayers + "|" + host.playerLimit +
                    "|" + string.Join(",", host.ip) + "|" + host.port + "|" + host.passwordProtected + "|" +
                    host.comment + "|" + host.useNat;
        return text;
    }
}
)";

using MasterServerScripts = ScriptFixture;

TEST_F(MasterServerScripts, PollHostListFillsEveryFieldOfHostData)
{
    LoadScripts(kScripts);
    MasterServerPeer master;
    // Each address has a slot of 16 bytes, filled up with zeros. The copy lengths 8 and 9 leave
    // out the terminator, since the zeroed vector already supplies it.
    std::vector<uint8_t> addresses(32, 0);
    std::memcpy(addresses.data(), "10.0.0.9", 8);
    std::memcpy(addresses.data() + 16, "10.0.0.10", 9);
    const auto text = [](const char* value) { return std::vector<uint8_t>(value, value + std::strlen(value)); };
    master.AddRow("Isles", {},
                  {
                      {.name = "NAT", .number = 1},
                      {.name = "Game name", .type = 1, .bytes = text("First")},
                      {.name = "Connected players", .number = 2},
                      {.name = "Player limit", .number = 8},
                      {.name = "Password protected", .number = 1},
                      {.name = "IP address", .type = 2, .bytes = addresses},
                      {.name = "Port", .number = 4000},
                      {.name = "Comment", .type = 1, .bytes = text("hello")},
                  });
    int32_t port = master.GetPort();
    CallStatic("Hosts", "Point", {&port});
    CallStatic("Hosts", "Ask");
    MasterServerInterface& interface = GetMasterServerInterface();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The reply arrives over a real socket, so the interface has to be updated until it is there.
    // After ten seconds the loop gives up, and the text comparison fails instead of the test
    // hanging.
    while (interface.GetHostList().empty() && std::chrono::steady_clock::now() < deadline) {
        interface.Update();
        NetworkKit::Sleep(1);
    }
    EXPECT_EQ(CallForText("Hosts", "Describe"),
              "127.0.0.1:" + std::to_string(port) + " 4 First|Isles|2|8|10.0.0.9,10.0.0.10|4000|True|hello|True");
    // The test does not own this interface but gets it from a global function, so it must clear
    // the host list and settings it leaves behind.
    interface.Reset();
}

} // namespace
} // namespace Vorna

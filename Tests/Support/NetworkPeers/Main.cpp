// network-peers: the forwarder and the bare peer as a program that game tests start, driven by lines on its input.
//
//   network-peers forward TARGET_PORT [LISTEN_PORT]
//       prints "listening PORT"; then "drop to|from on|off", "flip to|from MINIMUM_BYTES", "capture on|off",
//       "dump FILE" (one captured datagram a line, in hex, after "to " or "from ").
//   network-peers raw SERVER_PORT [PASSWORD]
//       connects, prints "connected" or "refused ID"; then "send HEX" (one reliable packet), "datagram HEX" (one UDP
//       datagram to the server's port, outside the link), "stamped HEX [HEADER_HEX]" (a packet of 24, this process's
//       kit time and the bytes, after the header when one is given), "wait ID" (prints "got ID" or "timeout ID").
//       Lines given as further arguments run first.
//   network-peers facilitator [PORT]
//       a NAT facilitator; prints "listening PORT"; then "mode introduce|fail|hold" (prints "ok").
//   network-peers tester FACILITATOR_PORT [PORT]
//       a connection tester that stays connected to the facilitator; prints "listening PORT"; then "block on|off"
//       (whether it answers every test request with 254; prints "ok").
//   network-peers master [LISTEN_PORT]
//       a master server: prints "listening PORT"; then "redirect MASTER_PORT FACILITATOR_PORT" and "message TEXT" to
//       every connected system, "close" (every link), "rows TABLE" (prints "rows N").
//   network-peers proxy PORT RELAY_PORT [PASSWORD]
//       relays servers and their clients (0 for a port: any free one); prints "listening PORT"; then "relay off|on"
//       (whether a server that asks is given the relay port or 0), "relay" (prints "relay PORT", 0 before a server
//       asked), "clients" (prints "clients N").
// Each ends at "quit" or the end of the input.

#include "Tests/Support/NetworkPeers/ConnectionTesterPeer.h"
#include "Tests/Support/NetworkPeers/Facilitator.h"
#include "Tests/Support/NetworkPeers/MasterServerPeer.h"
#include "Tests/Support/NetworkPeers/ProxyServer.h"
#include "Tests/Support/NetworkPeers/RawPeer.h"
#include "Tests/Support/NetworkPeers/UdpForwarder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>

using namespace Vorna;

namespace {

std::vector<uint8_t> FromHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

int Forward(uint16_t targetPort, uint16_t listenPort)
{
    UdpForwarder forwarder(targetPort, listenPort);
    std::printf("listening %u\n", forwarder.GetPort());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        std::istringstream words(line);
        std::string verb, side, value;
        words >> verb >> side >> value;
        const auto direction = side == "from" ? UdpForwarder::Direction::FromTarget : UdpForwarder::Direction::ToTarget;
        if (verb == "drop")
            forwarder.SetDropping(direction, value == "on");
        else if (verb == "flip")
            forwarder.FlipNextDatagram(direction, std::stoul(value));
        else if (verb == "capture")
            forwarder.SetCapturing(side == "on");
        else if (verb == "dump") {
            std::ofstream out(side);
            for (const auto& datagram : forwarder.GetCaptured())
                out << (datagram.direction == UdpForwarder::Direction::ToTarget ? "to " : "from ")
                    << ToHex(datagram.bytes) << '\n';
        }
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}

int Raw(uint16_t serverPort, const std::string& password, std::vector<std::string> script)
{
    RawPeer peer;
    const uint8_t outcome = peer.Connect(serverPort, password);
    if (outcome != static_cast<uint8_t>(NetworkKit::MessageId::ConnectionRequestAccepted)) {
        std::printf("refused %u\n", outcome);
        return 1;
    }
    std::printf("connected\n");
    std::fflush(stdout);
    const auto server = peer.LoopbackAddress(serverPort);
    const auto nextLine = [&](std::string& line) {
        if (script.empty())
            return static_cast<bool>(std::getline(std::cin, line));
        line = script.front();
        script.erase(script.begin());
        return true;
    };
    for (std::string line; nextLine(line) && line != "quit";) {
        std::istringstream words(line);
        std::string verb, value, header;
        words >> verb >> value >> header;
        if (verb == "send")
            peer.Send(FromHex(value), server);
        else if (verb == "stamped") {
            std::vector<uint8_t> packet = FromHex(header);
            packet.push_back(static_cast<uint8_t>(NetworkKit::MessageId::Timestamp));
            const uint32_t now = NetworkKit::GetTime();
            packet.insert(packet.end(), reinterpret_cast<const uint8_t*>(&now),
                          reinterpret_cast<const uint8_t*>(&now) + 4);
            const auto rest = FromHex(value);
            packet.insert(packet.end(), rest.begin(), rest.end());
            peer.Send(packet, server);
        } else if (verb == "datagram")
            RawPeer::SendDatagram(serverPort, FromHex(value));
        else if (verb == "wait") {
            const int id = std::stoi(value);
            std::printf(peer.WaitForId(static_cast<uint8_t>(id)) ? "got %d\n" : "timeout %d\n", id);
        }
        std::fflush(stdout);
    }
    // Lets what was sent go out before the link closes.
    peer.GetPeer().Shutdown(500);
    return 0;
}

/// A line of the input, if one is ready within a millisecond; false at its end.
bool PollLine(std::string& line, bool& isLine)
{
    isLine = false;
    pollfd input{.fd = 0, .events = POLLIN, .revents = 0};
    // Lines already read ahead wait in the stream's buffer, where poll does not see them.
    if (std::cin.rdbuf()->in_avail() <= 0 && ::poll(&input, 1, 1) <= 0)
        return true;
    if (!std::getline(std::cin, line))
        return false;
    isLine = true;
    return true;
}

/// Serves the links between the lines of its input.
int Facilitate(uint16_t port)
{
    Facilitator facilitator(port);
    std::printf("listening %u\n", facilitator.GetPort());
    std::fflush(stdout);
    for (std::string line;;) {
        facilitator.Poll();
        bool isLine = false;
        if (!PollLine(line, isLine) || (isLine && line == "quit"))
            break;
        if (!isLine)
            continue;
        if (line == "mode introduce")
            facilitator.SetMode(Facilitator::Mode::Introduce);
        else if (line == "mode fail")
            facilitator.SetMode(Facilitator::Mode::FailPunch);
        else if (line == "mode hold")
            facilitator.SetMode(Facilitator::Mode::Hold);
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}

int Test(uint16_t facilitatorPort, uint16_t port)
{
    ConnectionTesterPeer tester(facilitatorPort, port);
    std::printf("listening %u\n", tester.GetPort());
    std::fflush(stdout);
    for (std::string line;;) {
        tester.Poll();
        bool isLine = false;
        if (!PollLine(line, isLine) || (isLine && line == "quit"))
            break;
        if (!isLine)
            continue;
        if (line == "block on" || line == "block off")
            tester.SetBlocked(line == "block on");
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}

int Master(uint16_t listenPort)
{
    MasterServerPeer master(listenPort);
    std::printf("listening %u\n", master.GetPort());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "redirect") {
            int masterPort = 0, facilitatorPort = 0;
            words >> masterPort >> facilitatorPort;
            master.SendRedirect(static_cast<uint16_t>(masterPort), static_cast<uint16_t>(facilitatorPort));
        } else if (verb == "message") {
            std::string text;
            std::getline(words >> std::ws, text);
            master.SendMessage(text);
        } else if (verb == "close") {
            master.CloseAll();
        } else if (verb == "rows") {
            std::string table;
            words >> table;
            std::printf("rows %zu\n", master.GetRows(table).size());
        }
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}

int Proxy(uint16_t port, uint16_t relayPort, const std::string& password)
{
    ProxyServer proxy(port, relayPort, password);
    std::printf("listening %u\n", proxy.GetPort());
    std::fflush(stdout);
    for (std::string line;;) {
        proxy.Poll();
        bool isLine = false;
        if (!PollLine(line, isLine) || (isLine && line == "quit"))
            break;
        if (!isLine)
            continue;
        if (line == "relay off" || line == "relay on")
            proxy.SetGrantingRelayPorts(line == "relay on");
        else if (line == "relay")
            std::printf("relay %u\n", proxy.GetRelayPort());
        else if (line == "clients")
            std::printf("clients %zu\n", proxy.GetClientCount());
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "master")
        return Master(argc > 2 ? static_cast<uint16_t>(std::stoi(argv[2])) : 0);
    if (argc > 2 && mode == "forward")
        return Forward(static_cast<uint16_t>(std::stoi(argv[2])),
                       argc > 3 ? static_cast<uint16_t>(std::stoi(argv[3])) : 0);
    if (argc > 2 && mode == "raw")
        return Raw(static_cast<uint16_t>(std::stoi(argv[2])), argc > 3 ? argv[3] : "",
                   std::vector<std::string>(argv + std::min(argc, 4), argv + argc));
    if (mode == "facilitator")
        return Facilitate(argc > 2 ? static_cast<uint16_t>(std::stoi(argv[2])) : 0);
    if (mode == "tester" && argc > 2)
        return Test(static_cast<uint16_t>(std::stoi(argv[2])),
                    argc > 3 ? static_cast<uint16_t>(std::stoi(argv[3])) : 0);
    if (mode == "proxy" && argc > 3)
        return Proxy(static_cast<uint16_t>(std::stoi(argv[2])), static_cast<uint16_t>(std::stoi(argv[3])),
                     argc > 4 ? argv[4] : "");
    std::fprintf(stderr, "usage: network-peers forward TARGET_PORT [LISTEN_PORT] | raw SERVER_PORT [PASSWORD] | "
                         "facilitator [PORT] | tester FACILITATOR_PORT [PORT] | master [LISTEN_PORT] | proxy PORT "
                         "RELAY_PORT [PASSWORD]\n");
    return 2;
}

// Writes the first inputs of the network-services fuzzer into the folder named on the command line: host lists of two
// hosts, with addresses and with address cells of no bytes, a row grant, a redirect, a text, and the rejections; a
// facilitator's punch and connect orders and its report of an unknown target; a tester's acceptance, its blocked port
// and a facilitator's report to the tester; on the game peer, a host list, a row grant, a redirect from the master
// server and the copy of one from the master server left behind. The first byte is the index of the message in the
// fuzzer's lists, not its id.

#include "Platform/NetworkKit/BitStream.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"

#include <string>

namespace Vorna {
namespace {

using NetworkKit::BitStream;

constexpr uint8_t kHostList = 0, kUnknownTable = 1, kWrongPassword = 2, kRowGranted = 3, kRedirect = 4, kText = 5;
constexpr uint8_t kPunchOrder = 13, kConnectOrder = 15, kTargetNotConnected = 16;
constexpr uint8_t kTesterTargetNotConnected = 27, kTesterAccepted = 31, kTesterBlocked = 39;
constexpr uint8_t kGamePeerHostList = 41, kGamePeerRowGranted = 44, kGamePeerRedirect = 45, kLeftRedirect = 51;
/// Where the fuzzer's interface goes when it leaves a master server: a copy of the redirect names it.
constexpr uint16_t kLeftForPort = 9;
/// An address as the facilitator writes it: four bytes in network order, then the port, low byte first.
constexpr uint8_t kAddress[] = {127, 0, 0, 1, 0x39, 0x30};

std::vector<uint8_t> WithAddresses(uint8_t index, int count)
{
    std::vector<uint8_t> message{index};
    for (int i = 0; i < count; ++i)
        message.insert(message.end(), std::begin(kAddress), std::end(kAddress));
    return message;
}

std::vector<uint8_t> Bytes(const BitStream& stream)
{
    const std::span<const uint8_t> bytes = stream.GetBytes();
    return {bytes.begin(), bytes.end()};
}

void WriteText(BitStream& stream, const std::string& text)
{
    stream.Write(false);
    NetworkKit::EncodeString(text, 65535, stream);
}

void WriteNumber(BitStream& stream, int32_t value)
{
    stream.Write(false);
    stream.Write(value);
}

/// Two hosts, each with two addresses or, without them, an address cell of no bytes.
std::vector<uint8_t> HostList(bool withAddresses, uint8_t index = kHostList)
{
    BitStream stream;
    stream.Write(index);
    const std::pair<const char*, uint8_t> columns[] = {
        {"a", 0},
        {"b", 0},
        {"c", 0},
        {"NAT", 0},
        {"Game name", 1},
        {"Connected players", 0},
        {"Player limit", 0},
        {"Password protected", 0},
        {"IP address", 2},
        {"Port", 0},
        {"Comment", 1},
    };
    stream.Write(static_cast<uint32_t>(std::size(columns)));
    for (const auto& [name, type] : columns) {
        NetworkKit::EncodeString(name, 32, stream);
        stream.Write(type);
    }
    stream.Write(uint32_t{2});
    for (uint32_t row = 1; row <= 2; ++row) {
        stream.Write(row);
        for (int i = 0; i < 3; ++i)
            WriteNumber(stream, 0);
        WriteNumber(stream, 1);
        WriteText(stream, "Host " + std::to_string(row));
        WriteNumber(stream, 2);
        WriteNumber(stream, 8);
        WriteNumber(stream, 0);
        stream.Write(false);
        std::string slots;
        if (withAddresses) {
            slots.assign(32, '\0');
            slots.replace(0, 8, "10.0.0.1");
            slots.replace(16, 8, "10.0.0.2");
        }
        stream.Write(static_cast<uint32_t>(slots.size()));
        stream.AlignWriteToByteBoundary();
        stream.WriteBytes(slots.data(), slots.size());
        WriteNumber(stream, 4000 + static_cast<int32_t>(row));
        WriteText(stream, "welcome");
    }
    return Bytes(stream);
}

std::vector<uint8_t> RowGranted(uint8_t index)
{
    BitStream granted;
    granted.Write(index);
    granted.Write(uint32_t{7});
    return Bytes(granted);
}

std::vector<uint8_t> Redirect(uint8_t index, uint16_t masterServerPort)
{
    BitStream redirect;
    redirect.Write(index);
    for (const uint16_t port : {masterServerPort, uint16_t{50011}}) {
        redirect.Write(uint32_t{0x0100007F});
        redirect.Write(port);
    }
    return Bytes(redirect);
}

std::vector<NamedSeed> MakeSeeds()
{
    BitStream text;
    text.Write(kText);
    text.Write(uint32_t{5});
    text.WriteBytes("hello", 5);
    return {
        {"host-list", HostList(true)},
        {"host-list-without-addresses", HostList(false)},
        {"row-granted", RowGranted(kRowGranted)},
        {"redirect", Redirect(kRedirect, 23466)},
        {"text", Bytes(text)},
        {"unknown-table", {kUnknownTable}},
        {"wrong-password", {kWrongPassword}},
        {"punch-order", WithAddresses(kPunchOrder, 1)},
        {"connect-order", WithAddresses(kConnectOrder, 2)},
        {"target-not-connected", WithAddresses(kTargetNotConnected, 1)},
        {"tester-target-not-connected", WithAddresses(kTesterTargetNotConnected, 1)},
        {"tester-accepted-directly", {kTesterAccepted, 1}},
        {"tester-blocked", {kTesterBlocked, 1}},
        {"game-peer-host-list", HostList(true, kGamePeerHostList)},
        {"game-peer-row-granted", RowGranted(kGamePeerRowGranted)},
        {"game-peer-redirect", Redirect(kGamePeerRedirect, 23466)},
        {"game-peer-redirect-copy-from-the-left-master-server", Redirect(kLeftRedirect, kLeftForPort)},
        {"game-peer-redirect-elsewhere-from-the-left-master-server", Redirect(kLeftRedirect, 23466)},
    };
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    return Vorna::RunSeedProgram(argumentCount, arguments, Vorna::MakeSeeds);
}

/*
 * Holds the kit calls and the address coding that the loopback peers have in common.
 */
#include "Tests/Support/NetworkPeers/LoopbackPeer.h"

#include <cstring>

namespace Vorna {

using namespace NetworkKit;

bool StartOnLoopback(Peer& peer, uint16_t links, uint16_t port)
{
    if (!peer.Startup(links, 1, SocketDescriptor{port, "127.0.0.1"}))
        return false;
    peer.SetMaximumIncomingConnections(links);
    return true;
}

std::optional<CopiedPacket> ReceiveCopy(Peer& peer)
{
    Packet* packet = peer.Receive();
    if (!packet)
        return std::nullopt;
    // The bytes are copied before the packet goes back to the kit, as they must not be read
    // afterwards.
    CopiedPacket copy{packet->systemAddress, {packet->data, packet->data + packet->length}};
    peer.DeallocatePacket(packet);
    return copy;
}

void AppendWireAddress(std::vector<uint8_t>& bytes, SystemAddress address)
{
    // The four address bytes go out as they lie in memory, while the port is split by hand: 0x1234
    // is written as 0x34, 0x12.
    const auto* ip = reinterpret_cast<const uint8_t*>(&address.binaryAddress);
    bytes.insert(bytes.end(), ip, ip + 4);
    bytes.push_back(static_cast<uint8_t>(address.port & 0xFF));
    bytes.push_back(static_cast<uint8_t>(address.port >> 8));
}

std::optional<SystemAddress> ReadWireAddress(std::span<const uint8_t> bytes, size_t offset)
{
    // Behind a one-byte id, offset 1, at least 7 bytes are needed; further bytes are ignored.
    if (bytes.size() < offset + kWireAddressBytes)
        return std::nullopt;
    SystemAddress address;
    std::memcpy(&address.binaryAddress, &bytes[offset], 4);
    address.port = static_cast<uint16_t>(bytes[offset + 4] | bytes[offset + 5] << 8);
    return address;
}

} // namespace Vorna

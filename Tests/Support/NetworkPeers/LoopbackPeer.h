#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// What the loopback test peers share: their start on 127.0.0.1, taking packets out of the kit, and the wire form of
/// an address (its four bytes in network order, then the port, low byte first).
namespace Vorna {

/// Starts the peer on 127.0.0.1, on the port given or else one of the system's choice, taking as many incoming links
/// as it may hold. False when the port cannot be had.
bool StartOnLoopback(NetworkKit::Peer& peer, uint16_t links, uint16_t port = 0);

struct CopiedPacket {
    NetworkKit::SystemAddress sender;
    std::vector<uint8_t> bytes;
};
/// The next packet that has arrived, copied out; the kit has its own back. None when nothing is waiting.
std::optional<CopiedPacket> ReceiveCopy(NetworkKit::Peer& peer);

inline constexpr size_t kWireAddressBytes = 6;
void AppendWireAddress(std::vector<uint8_t>& bytes, NetworkKit::SystemAddress address);
/// None when the bytes end before the address does.
std::optional<NetworkKit::SystemAddress> ReadWireAddress(std::span<const uint8_t> bytes, size_t offset);

} // namespace Vorna

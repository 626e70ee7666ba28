#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Vorna {

/// A bare kit peer on 127.0.0.1 for tests: it connects as a player's peer would and then sends whatever bytes the
/// test forges, or datagrams that are not the kit's at all. What arrives is kept as copies, in order.
class RawPeer {
public:
    struct Received {
        NetworkKit::SystemAddress sender;
        std::vector<uint8_t> bytes;
        uint8_t Id() const { return bytes.empty() ? 0 : bytes[0]; }
    };

    /// Started on a port of the system's choice, for `maximumPeers` links of which as many may be incoming.
    explicit RawPeer(uint16_t maximumPeers = 1, bool secured = false);

    NetworkKit::Peer& GetPeer() { return m_Peer; }
    uint16_t GetPort() const { return m_Peer.GetInternalId().port; }
    NetworkKit::SystemAddress LoopbackAddress(uint16_t port) const;

    /// Starts a connect and waits for its outcome: the id of the packet that settled it (13, 14, 17, 22).
    uint8_t Connect(uint16_t port, std::string_view password = {});
    bool Send(std::span<const uint8_t> bytes, NetworkKit::SystemAddress target,
              NetworkKit::PacketReliability reliability = NetworkKit::PacketReliability::ReliableOrdered);
    /// One UDP datagram from a socket of its own, outside every link.
    static void SendDatagram(uint16_t port, std::span<const uint8_t> bytes);

    /// Waits until a packet that the predicate takes arrives, keeping the others; none after the time.
    std::optional<Received> WaitFor(const std::function<bool(const Received&)>& accept,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::optional<Received> WaitForId(uint8_t id, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    /// What arrived and was not waited for.
    std::vector<Received> TakeOthers();
    /// Moves what has arrived so far into the others.
    void Drain();

private:
    NetworkKit::Peer m_Peer;
    std::vector<Received> m_Others;
};

} // namespace Vorna

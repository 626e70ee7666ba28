#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// The ICMP echo behind a script's ping.
namespace Vorna::NetworkKit {

struct EchoOutcome {
    enum class Failure { None, NoSocket, NotAnswered };
    Failure failure = Failure::None;
    uint32_t roundTripMilliseconds = 0;
};

/// Sends one echo request carrying `payloadBytes` bytes of 'X' to a dotted IPv4 address and waits at most
/// `timeoutMilliseconds` for its answer. It takes a datagram ICMP socket, which the system grants to the groups in
/// net.ipv4.ping_group_range, else a raw one, which needs the right to open raw sockets; with neither the outcome is
/// `NoSocket`. Blocks the calling thread.
EchoOutcome SendEcho(std::string_view address, uint32_t payloadBytes, uint32_t timeoutMilliseconds);

/// Makes every echo find no socket, as on a machine that grants neither kind (false grants them again), so that tests
/// can play such a machine on any other.
void RefuseEchoSockets(bool refused);

} // namespace Vorna::NetworkKit

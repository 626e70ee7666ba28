#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What this machine's own addresses are: its interfaces', and the one it would send from towards a remote host.
namespace Vorna::NetworkKit {

/// The IPv4 addresses, as dotted text, of the interfaces that are up, loopback included, in the order the system
/// lists them; none when the interfaces cannot be read.
std::optional<std::vector<std::string>> ListLocalAddresses();

/// Puts a fixed list in the place of the interfaces' (none restores them), so that tests can play any machine.
void ReplaceLocalAddresses(std::optional<std::vector<std::string>> addresses);

/// The local address that packets to `remote` would leave from, found by connecting a UDP socket, which sends
/// nothing. On failure the step that failed and the system's error number.
struct LocalRoute {
    enum class Failure { None, Socket, Connect, SocketName };
    std::string address;
    Failure failure = Failure::None;
    int error = 0;
};
LocalRoute FindLocalAddressTowards(std::string_view remote, uint16_t port);

} // namespace Vorna::NetworkKit

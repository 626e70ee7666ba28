#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vorna::NetworkKit {

/// The most addresses that the list holds.
inline constexpr size_t kMaximumLocalAddresses = 10;

/// The dotted IPv4 addresses of this machine's interfaces that are up, in the system's order, at most
/// `kMaximumLocalAddresses`. Read from the interfaces, not from the host name, which may map to a loopback address.
std::vector<std::string> GetLocalAddresses();

/// Replaces the list that `GetLocalAddresses` answers with; none restores the interfaces. For tests, whose outcomes
/// would otherwise differ from machine to machine.
void SetLocalAddressesOverride(std::optional<std::vector<std::string>> addresses);

} // namespace Vorna::NetworkKit

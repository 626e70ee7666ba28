#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// What a script may ask about this machine's own addresses.
namespace Vorna {

/// The most local addresses that are looked at.
inline constexpr size_t kMaximumLocalAddresses = 10;

/// The dotted IPv4 addresses of this machine's interfaces, at most ten; empty, after a line on the console, when
/// they cannot be read.
std::vector<std::string> GetLocalAddresses();

/// Whether the address (host order) lies outside the private, link-local and loopback ranges. The range bounds
/// themselves count as public, and of the loopback network only 127.0.0.1 is excluded.
bool IsPublicAddress(uint32_t hostOrderAddress);
/// Whether any of the dotted addresses is public.
bool ContainsPublicAddress(std::span<const std::string> addresses);
/// Whether any of this machine's first ten addresses is public.
bool HavePublicAddress();

/// The local address that traffic to the outside leaves from, as dotted text; "0.0.0.0", after a line on the
/// console, when there is none. Nothing is sent.
std::string GetLocalIP();

} // namespace Vorna

/*
 * Answers questions about this machine's own IPv4 addresses, taking the raw facts from NetworkKit
 * and adding limits, console messages and the public or private decision. Dotted text is parsed
 * into four bytes, joined into a host-order number and compared with a small table of ranges.
 * Nothing is cached, so a call asks the system again.
 */
#include "Runtime/Network/NetworkHostUtilities.h"

#include "Platform/NetworkKit/HostAddresses.h"
#include "Platform/NetworkKit/SystemAddress.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace Vorna {
namespace {

/// Where `GetLocalIP` pretends to send to: an address kept for documentation, so that no one is reached even if a
/// packet were sent.
constexpr const char* kRouteProbeAddress = "192.0.2.1";
constexpr uint16_t kRouteProbePort = 80;

constexpr uint32_t HostOrder(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

struct ExclusiveRange {
    uint32_t above;
    uint32_t below;
};

constexpr ExclusiveRange kPrivateRanges[] = {
    {HostOrder(10, 0, 0, 0), HostOrder(10, 255, 255, 255)},
    {HostOrder(169, 254, 0, 0), HostOrder(169, 254, 255, 255)},
    {HostOrder(172, 16, 0, 0), HostOrder(172, 31, 255, 255)},
    {HostOrder(192, 168, 0, 0), HostOrder(192, 168, 255, 255)},
};
constexpr uint32_t kLoopback = HostOrder(127, 0, 0, 1);

} // namespace

std::vector<std::string> GetLocalAddresses()
{
    std::optional<std::vector<std::string>> addresses = NetworkKit::ListLocalAddresses();
    if (!addresses) {
        PrintToConsole("Failed to list the network interfaces\n");
        return {};
    }
    if (addresses->size() > kMaximumLocalAddresses)
        addresses->resize(kMaximumLocalAddresses);
    // The explicit move is needed because dereferencing an optional gives an lvalue, which the
    // return would otherwise copy.
    return std::move(*addresses);
}

bool IsPublicAddress(uint32_t hostOrderAddress)
{
    if (hostOrderAddress == kLoopback)
        return false;
    return std::ranges::none_of(kPrivateRanges, [&](const ExclusiveRange& range) {
        return hostOrderAddress > range.above && hostOrderAddress < range.below;
    });
}

bool ContainsPublicAddress(std::span<const std::string> addresses)
{
    return std::ranges::any_of(addresses, [](const std::string& dotted) {
        const NetworkKit::SystemAddress address = NetworkKit::SystemAddress::FromString(dotted, 0);
        if (!address.IsAssigned())
            return false;
        uint8_t bytes[4] = {};
        // Taking the bytes in memory order and joining them by position makes the result
        // independent of the processor's byte order.
        std::memcpy(bytes, &address.binaryAddress, 4);
        return IsPublicAddress(HostOrder(bytes[0], bytes[1], bytes[2], bytes[3]));
    });
}

bool HavePublicAddress()
{
    const std::vector<std::string> addresses = GetLocalAddresses();
    return ContainsPublicAddress(addresses);
}

std::string GetLocalIP()
{
    using Failure = NetworkKit::LocalRoute::Failure;
    const NetworkKit::LocalRoute route = NetworkKit::FindLocalAddressTowards(kRouteProbeAddress, kRouteProbePort);
    switch (route.failure) {
    case Failure::None: return route.address;
    case Failure::Socket: PrintToConsole("GetLocalIP: Error setting socket, %d", route.error); break;
    case Failure::Connect: PrintToConsole("GetLocalIP: Error during connect, %d ", route.error); break;
    case Failure::SocketName: PrintToConsole("GetLocalIP: Error using getsockname, %d ", route.error); break;
    }
    return "0.0.0.0";
}

} // namespace Vorna

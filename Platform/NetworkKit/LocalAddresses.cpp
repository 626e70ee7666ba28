/*
 * Answers with the IPv4 addresses of the interfaces that are up, or with the override while one is
 * set, without asking the system. One mutex guards the override, and callers get a copy of the
 * list, so it may be replaced while another thread asks.
 */
#include "Platform/NetworkKit/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>

namespace Vorna::NetworkKit {
namespace {

struct Override {
    std::mutex mutex;
    std::optional<std::vector<std::string>> addresses;
};

Override& GetOverride()
{
    static Override instance;
    return instance;
}

} // namespace

std::vector<std::string> GetLocalAddresses()
{
    {
        Override& override = GetOverride();
        const std::scoped_lock lock(override.mutex);
        // An override with an empty list still counts as set and answers with no addresses;
        // `kMaximumLocalAddresses` does not shorten an override.
        if (override.addresses)
            return *override.addresses;
    }
    std::vector<std::string> addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return addresses;
    for (const ifaddrs* entry = interfaces; entry && addresses.size() < kMaximumLocalAddresses;
         entry = entry->ifa_next) {
        // An interface without an address has a null `ifa_addr`, so that test comes before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)))
            addresses.emplace_back(text);
    }
    freeifaddrs(interfaces);
    return addresses;
}

void SetLocalAddressesOverride(std::optional<std::vector<std::string>> addresses)
{
    Override& override = GetOverride();
    const std::scoped_lock lock(override.mutex);
    override.addresses = std::move(addresses);
}

} // namespace Vorna::NetworkKit

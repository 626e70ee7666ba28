/*
 * Answers which IPv4 addresses this machine has, by walking the system's interface list, and which
 * one it would use towards a given host, by asking a connected UDP socket for its own name. A
 * replacement list, guarded by a mutex, takes precedence over the interfaces but does not affect
 * the route lookup.
 */
#include "Platform/NetworkKit/HostAddresses.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vorna::NetworkKit {
namespace {

std::mutex gReplacementMutex;
std::optional<std::vector<std::string>> gReplacement;

std::string DottedText(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace

std::optional<std::vector<std::string>> ListLocalAddresses()
{
    {
        const std::lock_guard lock(gReplacementMutex);
        // An empty list is still a replacement and is returned as it is; only `nullopt` leads on
        // to the interfaces.
        if (gReplacement)
            return gReplacement;
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return std::nullopt;
    std::vector<std::string> addresses;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // The system lists an interface once per address, and `ifa_addr` may be null, so that test
        // must come first.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        addresses.push_back(DottedText(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr));
    }
    freeifaddrs(interfaces);
    return addresses;
}

void ReplaceLocalAddresses(std::optional<std::vector<std::string>> addresses)
{
    const std::lock_guard lock(gReplacementMutex);
    gReplacement = std::move(addresses);
}

LocalRoute FindLocalAddressTowards(std::string_view remote, uint16_t port)
{
    LocalRoute route;
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        route.failure = LocalRoute::Failure::Socket;
        route.error = errno;
        return route;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // `inet_pton` needs a terminated string, which a `string_view` does not promise. Host names
    // are not resolved.
    const bool isDotted = inet_pton(AF_INET, std::string(remote).c_str(), &target.sin_addr) == 1;
    if (!isDotted || connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        route.failure = LocalRoute::Failure::Connect;
        // `inet_pton` leaves `errno` alone for malformed text, hence the fixed EINVAL. The error
        // is stored before `close`, which may overwrite `errno`.
        route.error = isDotted ? errno : EINVAL;
        close(socket);
        return route;
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        route.failure = LocalRoute::Failure::SocketName;
        route.error = errno;
    } else {
        route.address = DottedText(local.sin_addr);
    }
    close(socket);
    return route;
}

} // namespace Vorna::NetworkKit

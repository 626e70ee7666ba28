/*
 * Converts a SystemAddress to dotted IPv4 text and back, reading the address bytes in the order
 * they lie in memory.
 */
#include "Platform/NetworkKit/SystemAddress.h"

#include "Runtime/Utilities/Strings.h"

#include <arpa/inet.h>

namespace Vorna::NetworkKit {

std::string SystemAddress::ToString(bool withPort) const
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&binaryAddress);
    if (withPort)
        return FormatString("%u.%u.%u.%u:%u", bytes[0], bytes[1], bytes[2], bytes[3], port);
    return FormatString("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
}

SystemAddress SystemAddress::FromString(const std::string& dotted, uint16_t port)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
        return {};
    // inet_pton already yields network order, so s_addr needs no swap; the port is kept as given.
    return {parsed.s_addr, port};
}

} // namespace Vorna::NetworkKit

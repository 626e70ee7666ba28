#pragma once

#include <cstdint>
#include <string>

namespace Vorna::NetworkKit {

/// An IPv4 address in network order (so its bytes in memory read a.b.c.d) and a port. All ones is "unassigned".
struct SystemAddress {
    uint32_t binaryAddress = 0xFFFFFFFF;
    uint16_t port = 0xFFFF;

    bool operator==(const SystemAddress&) const = default;
    bool IsAssigned() const { return *this != SystemAddress{}; }
    /// "a.b.c.d", with ":port" when asked for.
    std::string ToString(bool withPort = true) const;
    /// Parses a dotted IPv4 text; unassigned when it is none.
    static SystemAddress FromString(const std::string& dotted, uint16_t port);
};

inline constexpr SystemAddress kUnassignedSystemAddress{};

} // namespace Vorna::NetworkKit

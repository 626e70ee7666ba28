#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

/// NAT punch-through: a facilitator that both sides are connected to introduces a connecting peer to a target. The
/// messages travel on the links to the facilitator; each is its id and an address (u32 in network order, u16 port,
/// low byte first):
///   57 request  (connecting side to facilitator): the target's address.
///   58 punch    (facilitator to target): the connecting side's address as the facilitator sees it. The target sends
///               a few datagrams there from its game socket, which opens its address translation to the answer, and
///               answers 59.
///   59 punched  (target to facilitator): the connecting side's address.
///   60 connect  (facilitator to connecting side): the target's address as asked for, then where to connect: the
///               target's address as the facilitator sees it. The plug-in connects there with the password it was
///               given.
///   61          (facilitator to connecting side): the target is not connected to the facilitator.
///   62          (facilitator to connecting side): the target left before the introduction was done.
/// Only the target punches and only the connecting side connects, so one link results. 61 and 62 reach the owner
/// unchanged; 57-60 stay with the plug-in, which takes them only from systems that this peer connected to itself.
namespace Vorna::NetworkKit {

enum class NatMessageId : uint8_t {
    Request = 57,
    Punch = 58,
    Punched = 59,
    ConnectNow = 60,
    TargetNotConnected = 61,
    TargetConnectionLost = 62,
};

/// A NAT message: the id and an address, and for 60 a second one.
inline constexpr size_t kNatMessageBytes = 7;
inline constexpr size_t kNatAddressBytes = 6;
std::vector<uint8_t> MakeNatMessage(NatMessageId id, SystemAddress address);
std::vector<uint8_t> MakeConnectNow(SystemAddress asked, SystemAddress connectTo);
/// The address of a NAT message that starts at `offset`; unassigned when the message is too short.
SystemAddress ReadNatAddress(std::span<const uint8_t> message, size_t offset = 1);

/// The plug-in on a peer that connects through a facilitator, or is connected to through one. Owner's thread only.
class NatPunchthroughClient final : public PeerPlugin {
public:
    /// Asks the facilitator, which this peer must be connected to, to introduce it to the target. 13 from the target
    /// follows, or 61 or 62 from the facilitator, or 14 when the connect after the introduction fails. False when the
    /// target's address is no dotted IPv4 address or the request cannot be sent.
    bool Connect(std::string_view host, uint16_t port, std::span<const uint8_t> password, SystemAddress facilitator);

    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override;
    void OnShutdown(Peer&) override;
    bool OnReceive(Peer& peer, Packet& packet) override;

private:
    struct Introduction {
        SystemAddress facilitator;
        SystemAddress target;
        std::vector<uint8_t> password;
    };

    void OnPunch(Peer& peer, SystemAddress facilitator, SystemAddress connecting);
    void OnConnectNow(Peer& peer, SystemAddress facilitator, SystemAddress asked, SystemAddress connectTo);
    void Forget(SystemAddress facilitator, SystemAddress target);

    Peer* m_Peer = nullptr;
    std::vector<Introduction> m_Introductions;
    /// The systems that accepted a connect of this peer's: the only ones whose orders count.
    std::vector<SystemAddress> m_Accepted;
};

} // namespace Vorna::NetworkKit

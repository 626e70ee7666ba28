/*
 * Encodes and decodes the NAT messages and acts on them for both sides of an introduction. On the
 * connecting side, `Connect` sends a request and stores an `Introduction` with the password; a
 * later `ConnectNow` from the same facilitator for the same target uses it up to open the link. On
 * the target's side, a `Punch` leads to datagrams towards the connecting peer and a `Punched`
 * answer. `OnReceive` gates both: such orders count only from senders in `m_Accepted`, which it
 * keeps up to date from the connection packets that pass through it.
 */
#include "Platform/NetworkKit/NatPunchthrough.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cstring>

namespace Vorna::NetworkKit {
namespace {

/// Datagrams sent towards the connecting side; a few, since the first may meet a translation not yet opened.
constexpr int kPunchDatagrams = 3;

} // namespace

std::vector<uint8_t> MakeNatMessage(NatMessageId id, SystemAddress address)
{
    std::vector<uint8_t> message(kNatMessageBytes);
    message[0] = static_cast<uint8_t>(id);
    std::memcpy(&message[1], &address.binaryAddress, 4);
    // Low byte first whatever the machine: port 60000 (0xEA60) becomes 0x60 at byte 5 and 0xEA at
    // byte 6. The address before it is copied as it lies, since it is in network order already.
    message[5] = static_cast<uint8_t>(address.port);
    message[6] = static_cast<uint8_t>(address.port >> 8);
    return message;
}

std::vector<uint8_t> MakeConnectNow(SystemAddress asked, SystemAddress connectTo)
{
    std::vector<uint8_t> message = MakeNatMessage(NatMessageId::ConnectNow, asked);
    const std::vector<uint8_t> second = MakeNatMessage(NatMessageId::ConnectNow, connectTo);
    // Leaves out the second message's id, so the result has 7 + 6 = 13 bytes and the second
    // address starts at offset 7, where `OnReceive` looks for it.
    message.insert(message.end(), second.begin() + 1, second.end());
    return message;
}

SystemAddress ReadNatAddress(std::span<const uint8_t> message, size_t offset)
{
    // Offset 1 needs 7 bytes and offset 7 needs 13, so a `ConnectNow` cut off after its first
    // address gives an unassigned place to connect to, and `OnReceive` drops it.
    if (message.size() < offset + kNatAddressBytes)
        return {};
    SystemAddress address;
    std::memcpy(&address.binaryAddress, &message[offset], 4);
    address.port = static_cast<uint16_t>(message[offset + 4] | message[offset + 5] << 8);
    return address;
}

bool NatPunchthroughClient::Connect(std::string_view host, uint16_t port, std::span<const uint8_t> password,
                                    SystemAddress facilitator)
{
    const SystemAddress target = SystemAddress::FromString(std::string(host), port);
    if (!target.IsAssigned() || m_Peer == nullptr ||
        !m_Peer->Send(MakeNatMessage(NatMessageId::Request, target), PacketPriority::High,
                      PacketReliability::ReliableOrdered, 0, facilitator, false))
        return false;
    // Comes after the send, so a request that fails leaves an earlier introduction to this target
    // as it was. Asking again replaces the old entry, and the newest password counts.
    Forget(facilitator, target);
    m_Introductions.push_back({facilitator, target, {password.begin(), password.end()}});
    return true;
}

void NatPunchthroughClient::OnDetach(Peer&)
{
    m_Peer = nullptr;
    m_Introductions.clear();
    m_Accepted.clear();
}

void NatPunchthroughClient::OnShutdown(Peer&)
{
    // `m_Peer` stays set, unlike in `OnDetach`: the plug-in is still attached and works again when
    // the peer is restarted.
    m_Introductions.clear();
    m_Accepted.clear();
}

bool NatPunchthroughClient::OnReceive(Peer& peer, Packet& packet)
{
    if (packet.length == 0)
        return false;
    const std::span<const uint8_t> bytes(packet.data, packet.length);
    const SystemAddress sender = packet.systemAddress;
    switch (bytes[0]) {
    case static_cast<uint8_t>(MessageId::ConnectionRequestAccepted):
        if (std::ranges::find(m_Accepted, sender) == m_Accepted.end())
            m_Accepted.push_back(sender);
        return false;
    case static_cast<uint8_t>(MessageId::DisconnectionNotification):
    case static_cast<uint8_t>(MessageId::ConnectionLost):
        std::erase(m_Accepted, sender);
        // Once the link to a facilitator is gone, its pending introductions go with it, passwords
        // included; after a reconnect the owner has to call `Connect` again.
        std::erase_if(m_Introductions, [&](const Introduction& entry) { return entry.facilitator == sender; });
        return false;
    case static_cast<uint8_t>(NatMessageId::TargetNotConnected):
    // Needs no look at `m_Accepted`, because `Forget` removes only entries whose facilitator is
    // the sender. A message too short for an address matches none, as `Connect` stores assigned
    // targets only.
    case static_cast<uint8_t>(NatMessageId::TargetConnectionLost): Forget(sender, ReadNatAddress(bytes)); return false;
    case static_cast<uint8_t>(NatMessageId::Request):
    case static_cast<uint8_t>(NatMessageId::Punched): break;
    case static_cast<uint8_t>(NatMessageId::Punch):
    case static_cast<uint8_t>(NatMessageId::ConnectNow): {
        const bool isPunch = bytes[0] == static_cast<uint8_t>(NatMessageId::Punch);
        const SystemAddress address = ReadNatAddress(bytes);
        const SystemAddress connectTo = isPunch ? address : ReadNatAddress(bytes, kNatMessageBytes);
        // A system that opened the link itself is announced with 16, not 13, so it is not in the
        // list and cannot make this peer punch or connect.
        if (std::ranges::find(m_Accepted, sender) == m_Accepted.end() || !address.IsAssigned() ||
            !connectTo.IsAssigned()) {
            LogInfo(FormatString("Dropped a NAT message %d from %s, which is no facilitator of this peer.", bytes[0],
                                 sender.ToString().c_str()));
            return true;
        }
        if (isPunch)
            OnPunch(peer, sender, address);
        else
            OnConnectNow(peer, sender, address, connectTo);
        return true;
    }
    default: return false;
    }
    // Messages meant for a facilitator have no business here.
    LogInfo(
        FormatString("Dropped a NAT message %d from %s meant for a facilitator.", bytes[0], sender.ToString().c_str()));
    return true;
}

void NatPunchthroughClient::OnPunch(Peer& peer, SystemAddress facilitator, SystemAddress connecting)
{
    // The datagrams leave before `Punched`, which tells the facilitator that they are on their
    // way.
    for (int i = 0; i < kPunchDatagrams; ++i)
        peer.SendPunchDatagram(connecting);
    peer.Send(MakeNatMessage(NatMessageId::Punched, connecting), PacketPriority::High,
              PacketReliability::ReliableOrdered, 0, facilitator, false);
}

void NatPunchthroughClient::OnConnectNow(Peer& peer, SystemAddress facilitator, SystemAddress asked,
                                         SystemAddress connectTo)
{
    // Matched by the address that was asked for, not by `connectTo`, which may differ from it when
    // the target sits behind a translation.
    const auto found = std::ranges::find_if(m_Introductions, [&](const Introduction& entry) {
        return entry.facilitator == facilitator && entry.target == asked;
    });
    if (found == m_Introductions.end()) {
        LogInfo(FormatString("Dropped an introduction to %s that this peer did not ask %s for.",
                             asked.ToString().c_str(), facilitator.ToString().c_str()));
        return;
    }
    // Moved out first, since the erase destroys the entry. The entry goes before the connect is
    // tried, so it serves once: a repeated `ConnectNow` finds nothing and is dropped, and a failed
    // connect takes a new request.
    const std::vector<uint8_t> password = std::move(found->password);
    m_Introductions.erase(found);
    if (!peer.Connect(connectTo.ToString(false), connectTo.port, password))
        LogInfo(FormatString("Could not connect to %s after its introduction.", connectTo.ToString().c_str()));
}

void NatPunchthroughClient::Forget(SystemAddress facilitator, SystemAddress target)
{
    std::erase_if(m_Introductions, [&](const Introduction& entry) {
        return entry.facilitator == facilitator && entry.target == target;
    });
}

} // namespace Vorna::NetworkKit

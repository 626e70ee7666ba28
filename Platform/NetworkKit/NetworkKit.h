#pragma once

#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/SystemAddress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The network kit: reliable UDP between peers, over ENet, with a handshake of its own (incoming limit, password by
/// challenge, the address each side sees), disconnect reasons, a clock offset per link, remote procedure calls by name,
/// and optional encryption of every payload. Its headers show nothing of ENet or OpenSSL.
///
/// Each started peer has a service thread, alone on its socket, that keeps the links alive whatever the main thread
/// does: it sleeps until a send wakes it or the protocol's next timer is due. What arrives waits, in order, until the
/// owner calls `Receive`. Every `Peer` method is for the owner's thread; the service thread never calls back into it,
/// except that RPC handlers and plug-ins run inside `Receive` and `HandleRpcPacket`.
namespace Vorna::NetworkKit {

/// The first byte of a packet: the kit's own ids. The engine numbers its messages from 71 up.
enum class MessageId : uint8_t {
    Rpc = 11,
    ConnectionRequestAccepted = 13,
    ConnectionAttemptFailed = 14,
    AlreadyConnected = 15,
    NewIncomingConnection = 16,
    NoFreeIncomingConnections = 17,
    DisconnectionNotification = 18,
    ConnectionLost = 19,
    RsaPublicKeyMismatch = 20,
    ConnectionBanned = 21,
    InvalidPassword = 22,
    ModifiedPacket = 23,
    Timestamp = 24,
    Pong = 25,
};

/// 24, then the time as 32 bits: where a timestamped packet's own id stands.
inline constexpr size_t kTimestampHeaderBytes = 5;

/// The largest message a send takes.
inline constexpr size_t kMaximumMessageBytes = (1u << 20) - 64;

/// The bytes of a text, as passwords and other byte fields given as text are sent.
inline std::span<const uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

enum class PacketPriority : int32_t { System = 0, High = 1, Medium = 2, Low = 3 };

/// 0 may arrive in any order or not at all; 1 drops what arrives after a later packet; 2-4 arrive, in order.
enum class PacketReliability : int32_t {
    Unreliable = 0,
    UnreliableSequenced = 1,
    Reliable = 2,
    ReliableOrdered = 3,
    ReliableSequenced = 4,
};

/// The kit's clock: milliseconds since the kit was first used in this process. It wraps after 49 days; compare times
/// by their signed difference.
uint32_t GetTime();
/// Gives up the thread for at least the time; 0 yields.
void Sleep(uint32_t milliseconds);
/// The dotted IPv4 text of a host name or address, or none when it does not resolve.
std::optional<std::string> LookupHostName(std::string_view host);

/// A received message. The data belong to the peer until `DeallocatePacket`. A packet that starts with 24, or with
/// the header of a relay form and then 24, carries its time already turned into this process's clock.
struct Packet {
    SystemAddress systemAddress;
    uint32_t length = 0;  ///< Bytes.
    uint32_t bitSize = 0; ///< Bits that the sender wrote.
    uint8_t* data = nullptr;
};

class Peer;

/// What an RPC handler is given. The data and the name live until the handler returns.
struct RpcParameters {
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    Peer* recipient = nullptr;
    /// The sender's time of the call in this process's clock, 0 when it sent none.
    uint32_t remoteTimestamp = 0;
    const char* functionName = "";
};
using RpcHandler = void (*)(const RpcParameters& parameters);

/// Where an RPC's packet goes before it is carried to its target: the relay message id, and for a relay to a client
/// the client's address, written ahead of the RPC.
struct RelayHeader {
    uint8_t messageId = 0;
    std::optional<SystemAddress> target;
};

/// A relay message that carries another one behind a header of its own: the relay id and the header's length in
/// bytes, the id included.
struct RelayForm {
    uint8_t messageId = 0;
    uint8_t headerBytes = 0;
};

/// Extends a peer. Attached plug-ins are updated and see each packet inside `Receive`, before the caller does.
class PeerPlugin {
public:
    virtual ~PeerPlugin() = default;
    virtual void OnAttach(Peer&) {}
    virtual void OnDetach(Peer&) {}
    virtual void Update(Peer&) {}
    /// True when the plug-in took the packet; it is then released and not handed on.
    virtual bool OnReceive(Peer&, Packet&) { return false; }
    virtual void OnShutdown(Peer&) {}
};

/// The socket a peer binds: port 0 picks a free one; an empty host binds every local address.
struct SocketDescriptor {
    uint16_t port = 0;
    std::string hostAddress;
};

class PeerService;

class Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    /// Binds the socket and starts the service thread. False when the socket cannot be bound; a peer that runs
    /// already answers true and goes on as it was.
    /// The service thread wakes for every send and arrival; on quiet links it looks at the protocol's timers again
    /// after `threadSleepMilliseconds`, but never more often than every 50 ms.
    bool Startup(uint16_t maximumPeers, int32_t threadSleepMilliseconds, const SocketDescriptor& socket);
    /// Disconnects every link, gives the notifications and the sends before them at most `blockMilliseconds` to
    /// go out, stops the service thread and drops every packet not yet received.
    void Shutdown(uint32_t blockMilliseconds, uint8_t orderingChannel = 0);
    bool IsActive() const;

    /// Encrypts every payload of the links this peer accepts, after a key exchange per link; the connecting side
    /// follows the side it connects to. The keys are made per link, so there is none to pass. Only while inactive.
    void InitializeSecurity();
    void DisableSecurity();

    /// How many of the links may be ones that others opened; connects past it are refused with 17.
    void SetMaximumIncomingConnections(uint16_t count);
    uint16_t GetMaximumIncomingConnections() const;
    /// Links that finished the handshake, both ways.
    uint16_t NumberOfConnections() const;

    /// The password a connecting side must know; at most 255 bytes are kept. It never travels: the acceptor asks a
    /// challenge and checks the answer.
    void SetIncomingPassword(std::span<const uint8_t> password);
    std::string GetIncomingPassword() const;

    /// Starts a connect; 13 follows on success, else 14 (no answer), 17, 22. False when the peer is not active or the
    /// host does not resolve. Like the acceptor's, the password counts with its first 255 bytes.
    bool Connect(std::string_view host, uint16_t port, std::span<const uint8_t> password, uint32_t socketIndex = 0);
    /// Closes a link. With notification the sends before it go out first; the remote side gets 18 and, either way,
    /// this side receives 18 too. Returns once the link is closed.
    void CloseConnection(SystemAddress target, bool sendDisconnectionNotification, uint8_t orderingChannel = 0);
    /// True once the handshake finished and until the link closes.
    bool IsConnected(SystemAddress target) const;

    /// Sends a packet to one link, or with `broadcast` to every link but `target`. False on a bad call: not
    /// active, no such link, empty or too large. A send never waits for a peer: a link that holds more than a few
    /// megabytes unacknowledged drops unreliable packets, and a reliable one past that ends it as lost (19 on both
    /// sides), so that nothing it was promised goes missing while it stays.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              SystemAddress target, bool broadcast);
    bool Send(std::span<const uint8_t> data, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, SystemAddress target, bool broadcast);
    /// Sends one packet to each of `targets`, made once for all of them. False on a bad call or when a target has no
    /// link; the others get it all the same.
    bool Send(std::span<const uint8_t> data, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, std::span<const SystemAddress> targets);

    /// The next packet, or null. RPC packets (11) run their handlers here and are not returned.
    Packet* Receive();
    /// The same, but RPC packets are returned for the caller to pass to `HandleRpcPacket`.
    Packet* ReceiveIgnoreRpc();
    void DeallocatePacket(Packet* packet);

    /// The handler of RPCs by that name; a later registration replaces it, a null handler removes it.
    void RegisterAsRemoteProcedureCall(std::string_view name, RpcHandler handler);
    /// Sends an RPC: 11 (after 24 and the time, when a time is given), the name, the bit count and the bits.
    bool Rpc(std::string_view name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, SystemAddress target, bool broadcast, std::optional<uint32_t> timestamp);
    /// The same, with the relay header written first, so that a relay carries the call on.
    bool Rpc(std::string_view name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, SystemAddress target, bool broadcast, std::optional<uint32_t> timestamp,
             const RelayHeader& relay);
    /// Decodes an RPC packet and calls its handler; an error text when it does not decode or the name has no handler.
    std::optional<std::string> HandleRpcPacket(const uint8_t* data, uint32_t length, SystemAddress sender);

    /// Sends an unconnected ping; an answer arrives as 25 with the answering address. With
    /// `onlyReplyIfAcceptingConnections` a peer answers only while it takes new links.
    void Ping(std::string_view host, uint16_t port, bool onlyReplyIfAcceptingConnections);
    /// Sends a datagram from this peer's socket that the other side drops unseen: it opens an address translation in
    /// front of this peer to answers from the target.
    void SendPunchDatagram(SystemAddress target);
    /// Measures every link's round trip every few seconds.
    void SetOccasionalPing(bool enabled);
    /// The last round trip to the link in milliseconds, -1 when it is not connected.
    int32_t GetLastPing(SystemAddress target) const;

    /// A local IPv4 address of this machine and the bound port; unassigned while inactive.
    SystemAddress GetInternalId() const;
    /// This peer as `target` sees it (unassigned: the first link that told us); unassigned when unknown.
    SystemAddress GetExternalId(SystemAddress target) const;

    /// The relay messages whose carried message may start with 24 and a time, which then arrives in this process's
    /// clock like the time of a packet that starts with 24. A later call replaces the forms.
    void SetRelayForms(std::span<const RelayForm> forms);

    /// The longest a link may stay silent before it counts as lost (19); links made later take it.
    void SetTimeoutTime(uint32_t milliseconds);

    /// Plug-ins are borrowed; detach before destroying one. A peer detaches those still attached as it goes.
    void AttachPlugin(PeerPlugin& plugin);
    void DetachPlugin(PeerPlugin& plugin);

private:
    Packet* NextPacket(bool handleRpcs);

    std::unique_ptr<PeerService> m_Service;
    struct Settings;
    std::unique_ptr<Settings> m_Settings;
};

} // namespace Vorna::NetworkKit

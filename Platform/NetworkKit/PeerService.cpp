/*
 * Runs one ENet host on a thread of its own and lets other threads use it through a queue. Owner
 * calls append closures or sends under the command mutex and wake the thread, which swaps the
 * queue out, runs it, handles ENet's events and sleeps in poll. A link passes no data until hello,
 * response and welcome have gone back and forth. Results return as packets in one queue and as a
 * snapshot of the accepted links, each under its own mutex. While the thread runs, the links and
 * the host are its alone and need no lock.
 */
#include "Platform/NetworkKit/PeerService.h"

#include "Platform/NetworkKit/LinkCipher.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cstring>
#include <enet/enet.h>
#include <future>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Vorna::NetworkKit {
namespace {

/// ENet's connect data: tells our peers from anything else that speaks ENet.
constexpr uint32_t kProtocolMagic = 0x564B4E31;
/// Slots beyond the peer count, so that a full host can still answer a connect with a refusal.
constexpr uint16_t kSpareSlots = 8;
// ENet refuses to send a packet larger than this. The frame's kind byte counts too, so an
// unciphered payload may have at most 1,048,575 bytes.
constexpr size_t kMaximumPacketBytes = 1u << 20;
constexpr size_t kMaximumWaitingBytes = 4u << 20;
/// What the owner may queue before its sends wait for the service thread to hand them to ENet. The wait depends on
/// this process alone, never on a peer's acknowledgements.
constexpr size_t kMaximumQueuedBytes = 16u << 20;
/// What one link may hold unacknowledged in ENet. A reliable message past it ends the link as lost: refusing it would
/// leave a hole in a stream whose every message must arrive in order. An unreliable one is dropped.
constexpr size_t kMaximumLinkBacklogBytes = 8u << 20;
// Serves twice: as the floor of the thread's idle wait and as the longest single slice of waiting
// during a shut-down.
constexpr int32_t kMinimumWaitMilliseconds = 50;
// Holds only while ENet connects; Accept then sets the full time-out from the settings.
constexpr uint32_t kLongestConnectAttemptMilliseconds = 5000;
// Counted from ENet's connect event, not from the request, since OnConnect restarts the link's
// clock.
constexpr uint32_t kHandshakeMilliseconds = 5000;
constexpr uint32_t kOccasionalPingMilliseconds = 2000;
/// Disconnect data: a time-out carries none.
constexpr uint32_t kNoDisconnectData = 0;

/// Every ENet packet of ours starts with one of these.
enum class FrameKind : uint8_t { Hello = 1, Response = 2, Welcome = 3, TimePing = 4, TimePong = 5, Data = 6 };
enum HelloFlags : uint8_t { kHelloSecured = 1 };

/// Unconnected pings travel beside ENet's datagrams. The first two bytes claim a compressed ENet datagram, which a
/// host without a compressor never takes for its own.
constexpr uint8_t kRawMagic[4] = {0x56, 0x52, 0x4E, 0x4B};
enum class RawKind : uint8_t { Ping = 'P', Pong = 'O', Punch = 'H' };
// Four bytes of magic, one of kind, one flag and four of time make ten.
constexpr size_t kRawDatagramBytes = 10;

// ENet's intercept callback carries no user pointer, so Run leaves the service here for
// InterceptDatagram to find.
thread_local PeerService* tCurrentService = nullptr;

// An outgoing link begins at Connecting, an incoming one at Handshaking. Closing is final: frames
// that still arrive are ignored until the link is removed.
enum class LinkState { Connecting, Handshaking, Accepted, Closing };

// Builds a frame field by field. The order of the calls is the wire format, so it has to match the
// order in which the receiving handler reads.
class FrameWriter {
public:
    explicit FrameWriter(FrameKind kind) { m_Bytes.push_back(static_cast<uint8_t>(kind)); }
    FrameWriter& U8(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    FrameWriter& U32(uint32_t value)
    {
        // Low byte first whatever the machine: 0x01020304 goes out as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8)
            m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    FrameWriter& Bytes(std::span<const uint8_t> bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    FrameWriter& Address(SystemAddress address)
    {
        // The address goes out as it lies in memory, which is network order already; only the port
        // is split by value, so 60000 (0xEA60) becomes 60 EA.
        Bytes({reinterpret_cast<const uint8_t*>(&address.binaryAddress), 4});
        m_Bytes.push_back(static_cast<uint8_t>(address.port));
        m_Bytes.push_back(static_cast<uint8_t>(address.port >> 8));
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

/// Reads a frame after its kind; once a field runs past the end every later read fails too.
class FrameReader {
public:
    // The offset starts past the kind byte, so a frame needs at least one byte, or the remaining
    // length would wrap. OnReceive turns empty packets away for that reason.
    FrameReader(const uint8_t* data, size_t length) : m_Data(data), m_Length(length), m_Offset(1) {}
    bool Ok() const { return m_Ok; }
    uint8_t U8()
    {
        uint8_t value = 0;
        // A failed read leaves the value at zero, which looks like a real one; callers must ask
        // Ok() before they use what they read.
        Bytes({&value, 1});
        return value;
    }
    uint32_t U32()
    {
        uint8_t bytes[4] = {};
        Bytes(bytes);
        // The top byte is widened to unsigned first, because shifting a value of 128 or more by 24
        // would overflow an int.
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }
    void Bytes(std::span<uint8_t> out)
    {
        // The offset never passes the length, so the subtraction cannot wrap. A failed read copies
        // nothing and leaves the offset where it was.
        if (!m_Ok || m_Length - m_Offset < out.size()) {
            m_Ok = false;
            return;
        }
        std::memcpy(out.data(), m_Data + m_Offset, out.size());
        m_Offset += out.size();
    }
    SystemAddress Address()
    {
        SystemAddress address;
        Bytes({reinterpret_cast<uint8_t*>(&address.binaryAddress), 4});
        // Read in a statement of its own: the operands of | have no fixed order, and two calls in
        // one expression could swap the port's bytes.
        const uint8_t low = U8();
        address.port = static_cast<uint16_t>(low | U8() << 8);
        return address;
    }

private:
    const uint8_t* m_Data;
    size_t m_Length;
    size_t m_Offset;
    bool m_Ok = true;
};

// Whatever is not one of the two unreliable kinds goes out reliable. MakeRoomInBacklog names the
// same two kinds, so a new unreliable one has to be added in both places.
enet_uint32 PacketFlagsOf(PacketReliability reliability)
{
    switch (reliability) {
    case PacketReliability::Unreliable: return ENET_PACKET_FLAG_UNSEQUENCED;
    case PacketReliability::UnreliableSequenced: return 0;
    default: return ENET_PACKET_FLAG_RELIABLE;
    }
}

SystemAddress AddressOf(const ENetAddress& address)
{
    // Both types keep the host in network order and the port in the machine's order, so nothing is
    // swapped in either direction.
    return {address.host, address.port};
}

ENetAddress EnetAddressOf(SystemAddress address)
{
    return {address.binaryAddress, address.port};
}

/// The first IPv4 address of an interface that is up, preferring one that leaves this machine.
uint32_t FindLocalAddress()
{
    uint32_t found = htonl(INADDR_LOOPBACK);
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return found;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before the
        // family.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        if (address != htonl(INADDR_LOOPBACK)) {
            found = address;
            break;
        }
    }
    freeifaddrs(interfaces);
    return found;
}

/// A signed difference of two wrapping millisecond times.
int32_t TimeDifference(uint32_t later, uint32_t earlier)
{
    // The unsigned subtraction wraps and the cast restores the sign: 5 minus 0xFFFFFFFB gives 10.
    // It holds for times less than 2^31 milliseconds apart, about 24 days.
    return static_cast<int32_t>(later - earlier);
}

// ENet's initialization is per process, while several services may be started in it.
std::once_flag gEnetInitialized;

} // namespace

/// One ENet peer of ours and what the kit knows of it. Service thread only.
struct Link {
    // Belongs to the ENet host. Its data field points back to this link until RemoveLink clears
    // it.
    _ENetPeer* peer = nullptr;
    SystemAddress address;
    bool incoming = false;
    LinkState state = LinkState::Connecting;
    // When the connect was asked for, then when ENet connected; Maintain measures the handshake's
    // limit from the latter.
    uint32_t startTime = 0;
    // Set for outgoing links only; the accepting side checks against the password in the settings.
    std::vector<uint8_t> password;
    // Drawn by the acceptor and copied by the connector out of the hello, so that both compute the
    // password proof over the same bytes.
    std::array<uint8_t, kChallengeBytes> challenge{};
    // On an incoming link, a null here means that its hello went out unsecured. OnResponse goes by
    // this and not by the settings, which may have changed since.
    std::unique_ptr<KeyExchange> keys;
    // Null on an unsecured link, whose data then travels as it is.
    std::unique_ptr<LinkCipher> cipher;
    // Our own address as the other side sees it.
    SystemAddress external;
    int32_t clockOffset = 0; ///< Their clock minus ours.
    // Starts at the maximum so that the first measured sample always counts as the best.
    uint32_t bestRoundTrip = UINT32_MAX;
    // Stays at -1 until a round trip is measured, the same answer GetLastPing gives for an unknown
    // address.
    int32_t lastPing = -1;
    // Set when this side ends the link, so that OnDisconnect does not report an ending the owner
    // has been told of or never needs to hear.
    bool closedHere = false;
    /// At least what ENet holds for the link: measured when it passes the bound, counted up by every send between.
    size_t backlogBytes = 0;
};

// Returns null when the address does not parse or ENet cannot create the host, for instance
// because the port is taken.
std::unique_ptr<PeerService> PeerService::Start(PeerSettings& settings, uint16_t maximumPeers,
                                                int32_t threadSleepMilliseconds, const SocketDescriptor& socket)
{
    std::call_once(gEnetInitialized, [] { enet_initialize(); });
    ENetAddress address{ENET_HOST_ANY, socket.port};
    if (!socket.hostAddress.empty() && enet_address_set_host_ip(&address, socket.hostAddress.c_str()) != 0)
        return nullptr;
    // Widened before the addition so that it cannot wrap: 32 peers get 40 slots, while 65535 are
    // cut to the most that ENet's protocol can number.
    const size_t slots = std::min<size_t>(size_t{maximumPeers} + kSpareSlots, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    ENetHost* host = enet_host_create(&address, slots, 1, 0, 0);
    if (host == nullptr)
        return nullptr;
    host->maximumPacketSize = kMaximumPacketBytes;
    host->maximumWaitingData = kMaximumWaitingBytes;
    // Lets us see every datagram before ENet parses it, which is how the unconnected pings share
    // its socket.
    host->intercept = &PeerService::InterceptDatagram;

    // From here the service owns the host, and its destructor destroys it.
    std::unique_ptr<PeerService> service(new PeerService(settings, host, maximumPeers, threadSleepMilliseconds));
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    // The port is read back from the socket because a requested port of 0 lets the system choose
    // one. The wildcard address is no use as an identity, so a local interface's address stands in
    // for it.
    service->m_InternalId = {address.host != ENET_HOST_ANY ? address.host : FindLocalAddress(), bound.port};
    service->m_WakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Started last, since the thread reads the host and the wake descriptor without a lock. The
    // raw pointer stays valid because the destructor joins the thread.
    service->m_Thread = std::thread([raw = service.get()] { raw->Run(); });
    return service;
}

// A sleep of 10 milliseconds is raised to 50. Socket traffic and wakes cut the wait short, so it
// only bounds how late timed work, such as the handshake limit, may run.
PeerService::PeerService(PeerSettings& settings, _ENetHost* host, uint16_t maximumPeers,
                         int32_t threadSleepMilliseconds)
    : m_Settings(settings),
      m_Host(host),
      m_MaximumPeers(maximumPeers),
      m_WaitMilliseconds(std::max(threadSleepMilliseconds, kMinimumWaitMilliseconds))
{
}

PeerService::~PeerService()
{
    // Joins the thread first, because the host and the descriptor must not go while it may still
    // use them. After an earlier shut-down this does nothing.
    Shutdown(0);
    enet_host_destroy(m_Host);
    if (m_WakeDescriptor >= 0)
        close(m_WakeDescriptor);
}

// ---- The owner's side ----------------------------------------------------------------------------------------------

void PeerService::Post(std::function<void()> command)
{
    bool wasEmpty = false;
    {
        const std::lock_guard lock(m_CommandMutex);
        // Has to be read before the push and under the same lock; afterwards the queue would never
        // look empty and no wake would be sent.
        wasEmpty = m_Commands.IsEmpty();
        m_Commands.entries.push_back({.action = std::move(command)});
    }
    // Outside the lock, so that the woken thread does not run straight into a mutex still held
    // here.
    if (wasEmpty)
        Wake();
}

/// The thread empties the queue only after it has taken this wake, so a queue that already held something has a wake
/// on the way, and the commands that follow it ride along.
void PeerService::Wake()
{
    const uint64_t one = 1;
    // An eventfd adds its writes up, so several wakes before the next poll end just one wait.
    [[maybe_unused]] const ssize_t written = write(m_WakeDescriptor, &one, sizeof one);
}

void PeerService::Shutdown(uint32_t blockMilliseconds)
{
    // Makes a second call harmless. The call must not come from the service thread, which would be
    // joining itself.
    if (!m_Thread.joinable())
        return;
    {
        const std::lock_guard lock(m_CommandMutex);
        // Written together with the block time under the lock, so the thread never sees the stop
        // without its matching time.
        m_StopRequested = true;
        m_StopBlockMilliseconds = blockMilliseconds;
    }
    // Senders held at a full queue also wait for the stop and would otherwise sleep on.
    m_RoomForSends.notify_all();
    // Does nothing itself, but gives the queue an entry so that the thread is woken from its poll
    // and sees the stop.
    Post([] {});
    m_Thread.join();
    const std::lock_guard lock(m_PacketMutex);
    // Packets not yet popped are discarded, those queued during the shut-down included.
    m_Packets.clear();
}

// Waits until the thread has started the attempt. True means only that ENet took it; the outcome
// arrives later as a packet. Needs a running service thread other than the caller, since nothing
// else fulfils the promise.
bool PeerService::Connect(uint32_t binaryAddress, uint16_t port, std::vector<uint8_t> password)
{
    std::promise<bool> started;
    auto result = started.get_future();
    // The promise may be captured by reference because this call does not return before the
    // closure has set it.
    Post([this, binaryAddress, port, &started, password = std::move(password)]() mutable {
        const ENetAddress address{binaryAddress, port};
        // One channel, so all reliable messages of a link share one order. ENet returns null when
        // no slot is free.
        ENetPeer* peer = enet_host_connect(m_Host, &address, 1, kProtocolMagic);
        if (peer == nullptr) {
            started.set_value(false);
            return;
        }
        auto link = std::make_unique<Link>();
        link->peer = peer;
        link->address = AddressOf(address);
        link->startTime = GetTime();
        link->password = std::move(password);
        uint32_t attempt = 0;
        {
            const std::lock_guard lock(m_Settings.mutex);
            // A time-out of 30000 gives an attempt of 5000, one of 3000 stays at 3000.
            attempt = std::min(m_Settings.timeoutMilliseconds, kLongestConnectAttemptMilliseconds);
        }
        // With minimum and maximum equal, ENet gives up after that time and not by its count of
        // resends; the 0 keeps its default for that count.
        enet_peer_timeout(peer, 0, attempt, attempt);
        peer->data = link.get();
        // The entry has to exist before the connect event, as OnConnect knows our own attempts by
        // finding the peer here.
        m_Links[peer] = std::move(link);
        started.set_value(true);
    });
    return result.get();
}

// Returns once the link is gone from the snapshot, although with a notice ENet may still be
// delivering what was queued. An unknown address is no error and simply returns.
void PeerService::Close(SystemAddress target, bool notify)
{
    std::promise<void> closed;
    Post([this, target, notify, &closed] {
        if (Link* link = FindLink(target)) {
            const bool wasAccepted = link->state == LinkState::Accepted;
            const bool stillConnecting = link->state == LinkState::Connecting;
            // Set before ENet is told, so that the disconnect event which follows removes the link
            // without a second report.
            link->closedHere = true;
            link->state = LinkState::Closing;
            if (wasAccepted)
                Report(MessageId::DisconnectionNotification, target);
            // A connect still under way has nothing to notify, and ENet would drop it without an event.
            if (notify && !stillConnecting) {
                // Lets messages already queued go out first. The link stays in the map as Closing
                // until ENet's event.
                enet_peer_disconnect_later(link->peer, static_cast<uint32_t>(MessageId::DisconnectionNotification));
            } else {
                // Copied out because RemoveLink destroys the link. A reset raises no event, so the
                // link has to be removed here.
                ENetPeer* peer = link->peer;
                enet_peer_reset(peer);
                RemoveLink(peer);
            }
            // Before the promise is set, so that IsConnected already answers no for this link when
            // Close returns.
            PublishSnapshot();
        }
        closed.set_value();
    });
    closed.get_future().wait();
}

void PeerService::Send(std::span<const uint8_t> payload, PacketReliability reliability, SystemAddress target,
                       bool broadcast)
{
    // With broadcast set, the single target is the one address left out.
    QueueSend(payload, reliability, {&target, 1}, broadcast);
}

void PeerService::Send(std::span<const uint8_t> payload, PacketReliability reliability,
                       std::span<const SystemAddress> targets)
{
    QueueSend(payload, reliability, targets, false);
}

void PeerService::QueueSend(std::span<const uint8_t> payload, PacketReliability reliability,
                            std::span<const SystemAddress> targets, bool broadcast)
{
    bool wasEmpty = false;
    {
        std::unique_lock lock(m_CommandMutex);
        // An owner that outruns the service thread waits for it to empty the queue, which it does on its next turn;
        // the queue holds its wake already. A lagging link is bounded on its own and never holds the owner up.
        if (IsQueueFull()) {
            // Counted under the lock, so that the thread can skip the notification when nobody
            // waits.
            ++m_WaitingSenders;
            m_RoomForSends.wait(lock, [this] { return !IsQueueFull() || m_StopRequested; });
            --m_WaitingSenders;
        }
        // Looked at after the wait, during which the thread may have taken the queue.
        wasEmpty = m_Commands.IsEmpty();
        // Offsets and not pointers, since the shared buffers move as they grow. They are taken
        // before the inserts: with 100 bytes queued, a payload of 20 gets offset 100 and length
        // 20.
        m_Commands.entries.push_back({.offset = m_Commands.bytes.size(),
                                      .length = payload.size(),
                                      .reliability = reliability,
                                      .firstTarget = m_Commands.targets.size(),
                                      .targetCount = targets.size(),
                                      .broadcast = broadcast});
        m_Commands.bytes.insert(m_Commands.bytes.end(), payload.begin(), payload.end());
        m_Commands.targets.insert(m_Commands.targets.end(), targets.begin(), targets.end());
    }
    if (wasEmpty)
        Wake();
}

void PeerService::Ping(SystemAddress target, bool onlyIfAccepting)
{
    Post([this, target, onlyIfAccepting] {
        std::vector<uint8_t> datagram(std::begin(kRawMagic), std::end(kRawMagic));
        datagram.push_back(static_cast<uint8_t>(RawKind::Ping));
        // Byte 5 asks the other side to stay silent when it takes no more connections; bytes 6 to
        // 9 carry our time and come back in the pong.
        datagram.push_back(onlyIfAccepting ? 1 : 0);
        const uint32_t now = GetTime();
        for (int shift = 0; shift < 32; shift += 8)
            datagram.push_back(static_cast<uint8_t>(now >> shift));
        SendRaw(target, datagram);
    });
}

void PeerService::SendPunch(SystemAddress target)
{
    Post([this, target] {
        std::vector<uint8_t> datagram(std::begin(kRawMagic), std::end(kRawMagic));
        // Fills the rest with zeros. The length matters, as the receiver drops a datagram of any
        // other size as damaged.
        datagram.resize(kRawDatagramBytes);
        datagram[4] = static_cast<uint8_t>(RawKind::Punch);
        SendRaw(target, datagram);
    });
}

bool PeerService::IsQueueFull() const
{
    // Tested before a payload is appended, so the queue may pass the bound by what is then added.
    // In return an empty queue takes a payload of any size, and a huge one never waits for room
    // that cannot come.
    return m_Commands.bytes.size() > kMaximumQueuedBytes;
}

// Hands packets out in the order they were pushed, events and messages alike, and passes ownership
// to the caller. Null means that none is waiting.
std::unique_ptr<OwnedPacket> PeerService::PopPacket()
{
    const std::lock_guard lock(m_PacketMutex);
    if (m_Packets.empty())
        return nullptr;
    auto packet = std::move(m_Packets.front());
    m_Packets.pop_front();
    return packet;
}

// The snapshot holds accepted links only, so a link still in its handshake counts as not
// connected.
bool PeerService::IsConnected(SystemAddress target) const
{
    const std::lock_guard lock(m_SnapshotMutex);
    return std::ranges::any_of(m_Snapshot, [&](const LinkView& view) { return view.address == target; });
}

bool PeerService::AreConnected(std::span<const SystemAddress> targets) const
{
    // One lock for the whole list, so that the answers belong to one moment. An empty list gives
    // true.
    const std::lock_guard lock(m_SnapshotMutex);
    return std::ranges::all_of(targets, [&](SystemAddress target) {
        return std::ranges::any_of(m_Snapshot, [&](const LinkView& view) { return view.address == target; });
    });
}

uint16_t PeerService::CountConnections() const
{
    const std::lock_guard lock(m_SnapshotMutex);
    return static_cast<uint16_t>(m_Snapshot.size());
}

int32_t PeerService::GetLastPing(SystemAddress target) const
{
    const std::lock_guard lock(m_SnapshotMutex);
    for (const LinkView& view : m_Snapshot)
        if (view.address == target)
            return view.lastPing;
    // The same value as for an accepted link without a sample.
    return -1;
}

SystemAddress PeerService::GetExternalId(SystemAddress target) const
{
    const std::lock_guard lock(m_SnapshotMutex);
    // An unassigned target asks for the address that the first peer to tell us one saw.
    if (!target.IsAssigned())
        return m_FirstExternalId;
    for (const LinkView& view : m_Snapshot)
        if (view.address == target)
            return view.external;
    return {};
}

// ---- The service thread --------------------------------------------------------------------------------------------

void PeerService::Run()
{
    // Set before ENet is serviced, because InterceptDatagram leaves every datagram to ENet without
    // it.
    tCurrentService = this;
    for (;;) {
        // The stop comes into effect only after the batch taken with it has run.
        if (RunCommands())
            break;
        ServiceHost();
        Maintain();
        // Maintain queues its pings after ServiceHost is done; without the flush they could sit
        // through the whole wait and inflate the round trips they measure.
        enet_host_flush(m_Host);
        WaitForWork();
    }
    ShutdownLinks();
    tCurrentService = nullptr;
}

bool PeerService::RunCommands()
{
    // The stop is read with the queue it ends: whatever was queued before the shut-down still goes out.
    bool stopRequested = false;
    {
        const std::lock_guard lock(m_CommandMutex);
        // The running queue was cleared last turn, so the swap leaves an empty one to the owner
        // and lets this batch run without the lock. A command may therefore post another.
        std::swap(m_Running, m_Commands);
        stopRequested = m_StopRequested;
    }
    // Before the batch runs, so that waiting senders fill the next queue while this one is worked
    // off.
    MakeRoomForSends();
    for (const CommandQueue::Entry& entry : m_Running.entries) {
        // An entry without an action is a send; both kinds share one list, which keeps them in the
        // order they were queued.
        if (entry.action)
            entry.action();
        else
            RunSend(entry);
    }
    m_Running.Clear();
    return stopRequested;
}

/// Wakes senders that wait for the queue to empty. The lock orders this after a sender's look at the queue.
void PeerService::MakeRoomForSends()
{
    {
        const std::lock_guard lock(m_CommandMutex);
        // Looked at again because other senders may have filled the fresh queue since the swap.
        if (m_WaitingSenders == 0 || IsQueueFull())
            return;
    }
    m_RoomForSends.notify_all();
}

void PeerService::RunSend(const CommandQueue::Entry& send)
{
    // Views into the running queue, which stays put for the whole batch, as new entries go to the
    // other one.
    const std::span<const uint8_t> bytes(m_Running.bytes.data() + send.offset, send.length);
    const std::span<const SystemAddress> targets(m_Running.targets.data() + send.firstTarget, send.targetCount);
    const auto isAddressed = [&](SystemAddress address) {
        // A broadcast goes to every accepted link but the one listed, so it must come with a
        // target, as Send sees to.
        if (send.broadcast)
            return address != targets.front();
        return std::ranges::find(targets, address) != targets.end();
    };
    // Links without a cipher see the same bytes, so they share one packet.
    ENetPacket* shared = nullptr;
    // Nothing in this loop may erase a link. One that lags too far is only marked Closing and
    // leaves the map at its disconnect event.
    for (auto& [peer, link] : m_Links) {
        if (link->state != LinkState::Accepted || !isAddressed(link->address))
            continue;
        // Sealed for this link alone, so the bytes cannot be shared with another.
        if (link->cipher) {
            SendPayload(*link, bytes, send.reliability);
            continue;
        }
        if (shared == nullptr)
            shared = CreateDataPacket(bytes, send.reliability);
        QueueDataPacket(*link, shared, send.reliability);
    }
    // ENet counts a reference for what it queues and frees the packet with the last one. At zero
    // no link took it, and it would leak.
    if (shared != nullptr && shared->referenceCount == 0)
        enet_packet_destroy(shared);
}

void PeerService::ServiceHost()
{
    ENetEvent event;
    // A timeout of 0 never blocks; the loop takes events until ENet has none left, and the waiting
    // is left to WaitForWork.
    while (enet_host_service(m_Host, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer, event.data); break;
        case ENET_EVENT_TYPE_RECEIVE:
            OnReceive(event.peer, event.packet->data, event.packet->dataLength);
            // ENet leaves received packets to us, so the handlers have to copy whatever they keep.
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(event.peer, event.data); break;
        case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void PeerService::WaitForWork()
{
    pollfd descriptors[2] = {{m_Host->socket, POLLIN, 0}, {m_WakeDescriptor, POLLIN, 0}};
    if (poll(descriptors, 2, m_WaitMilliseconds) > 0 && (descriptors[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        // Resets the counter; otherwise each later poll would return at once. It comes before the
        // next swap of the queue, so a command posted after the read raises a new wake.
        [[maybe_unused]] const ssize_t bytesRead = read(m_WakeDescriptor, &count, sizeof count);
    }
}

void PeerService::ShutdownLinks()
{
    uint32_t block = 0;
    {
        const std::lock_guard lock(m_CommandMutex);
        block = m_StopBlockMilliseconds;
    }
    const auto reason = static_cast<uint32_t>(MessageId::DisconnectionNotification);
    for (auto& [peer, link] : m_Links) {
        // With time to spare, queued messages go out before the notice. Without it the notice is
        // sent at once and the queued messages are dropped.
        if (block > 0)
            enet_peer_disconnect_later(peer, reason);
        else
            enet_peer_disconnect_now(peer, reason);
    }
    const uint32_t start = GetTime();
    const auto anyLeft = [this] {
        // Asks ENet's peers and not our links, because the disconnect events of this phase do not
        // pass through OnDisconnect and the links stay in the map.
        for (size_t i = 0; i < m_Host->peerCount; ++i)
            if (m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
                return true;
        return false;
    };
    while (block > 0 && anyLeft()) {
        // With a block of 300 and 270 gone, 30 are left and the next slice waits at most 30; with
        // more left it waits at most 50.
        const int32_t left = static_cast<int32_t>(block) - TimeDifference(GetTime(), start);
        if (left <= 0)
            break;
        ENetEvent event;
        if (enet_host_service(m_Host, &event, static_cast<uint32_t>(std::min(left, kMinimumWaitMilliseconds))) > 0 &&
            event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    // Whoever has not acknowledged by now is dropped without further notice.
    for (size_t i = 0; i < m_Host->peerCount; ++i)
        enet_peer_reset(&m_Host->peers[i]);
    enet_host_flush(m_Host);
    m_Links.clear();
    // Published after the links are cleared, so that the owner finds no connections from here on.
    PublishSnapshot();
}

void PeerService::Maintain()
{
    const uint32_t now = GetTime();
    // Collected first, because RemoveLink erases from the map and would invalidate the loop over
    // it. Links still Connecting are left to ENet's own time-out.
    std::vector<_ENetPeer*> overdue;
    for (auto& [peer, link] : m_Links)
        if (link->state == LinkState::Handshaking &&
            TimeDifference(now, link->startTime) > int32_t{kHandshakeMilliseconds})
            overdue.push_back(peer);
    for (_ENetPeer* peer : overdue) {
        Link& link = *m_Links[peer];
        // An incoming link that never finished was never announced to the owner, so it goes
        // silently.
        if (!link.incoming)
            Report(MessageId::ConnectionAttemptFailed, link.address);
        // A reset raises no event here and tells the other side nothing, hence the removal by
        // hand.
        enet_peer_reset(peer);
        RemoveLink(peer);
    }

    bool occasionalPing = false;
    {
        const std::lock_guard lock(m_Settings.mutex);
        occasionalPing = m_Settings.occasionalPing;
    }
    if (occasionalPing && TimeDifference(now, m_LastOccasionalPing) >= int32_t{kOccasionalPingMilliseconds}) {
        m_LastOccasionalPing = now;
        for (auto& [peer, link] : m_Links)
            if (link->state == LinkState::Accepted)
                SendTimePing(*link);
    }
}

// ---- Events --------------------------------------------------------------------------------------------------------

void PeerService::OnConnect(_ENetPeer* peer, uint32_t data)
{
    if (auto found = m_Links.find(peer); found != m_Links.end()) {
        // Our own connect went through; the acceptor's hello follows.
        found->second->state = LinkState::Handshaking;
        // Gives the handshake its full time, however long the connect took.
        found->second->startTime = GetTime();
        return;
    }
    auto owned = std::make_unique<Link>();
    Link& link = *owned;
    link.peer = peer;
    link.address = AddressOf(peer->address);
    link.incoming = true;
    link.state = LinkState::Handshaking;
    link.startTime = GetTime();
    peer->data = owned.get();
    // Entered before the checks, so the counts below include this link, and every way out has to
    // remove it or leave it Closing.
    m_Links[peer] = std::move(owned);

    if (data != kProtocolMagic) {
        LogInfo(FormatString("Refused a connection from %s that does not speak this protocol.",
                             link.address.ToString().c_str()));
        // Something that is not a peer of ours gets no reason, just a reset.
        enet_peer_reset(peer);
        RemoveLink(peer);
        return;
    }
    uint16_t maximumIncoming = 0;
    bool secure = false;
    {
        const std::lock_guard lock(m_Settings.mutex);
        maximumIncoming = m_Settings.maximumIncoming;
        secure = m_Settings.secure;
    }
    // Less one for the link itself, which is already in the map.
    const uint16_t othersIncoming = static_cast<uint16_t>(CountIncomingLinks() - 1);
    const auto openLinks =
        std::ranges::count_if(m_Links, [](const auto& entry) { return entry.second->state != LinkState::Closing; });
    // The open links include this one, hence the strict comparison: with room for 4, the fifth
    // makes 5 > 4 and is refused.
    if (othersIncoming >= std::min(maximumIncoming, m_MaximumPeers) || openLinks > m_MaximumPeers) {
        Refuse(link, MessageId::NoFreeIncomingConnections);
        return;
    }

    // Fresh for each link, so that an answer given on one does not fit another.
    FillRandom(link.challenge);
    FrameWriter hello(FrameKind::Hello);
    hello.U8(secure ? kHelloSecured : 0).Bytes(link.challenge);
    if (secure) {
        link.keys = std::make_unique<KeyExchange>();
        hello.Bytes(link.keys->GetPublicKey());
    }
    // Tells the connector how we see it, then our time, which its response echoes to give us a
    // round trip.
    hello.Address(link.address).U32(GetTime());
    SendFrame(link, hello.Get(), true);
}

void PeerService::OnReceive(_ENetPeer* peer, const uint8_t* data, size_t length)
{
    const auto found = m_Links.find(peer);
    // An empty packet has no kind byte to read. A peer without a link has nothing to attach the
    // frame to.
    if (found == m_Links.end() || length == 0)
        return;
    Link& link = *found->second;
    if (link.state == LinkState::Closing)
        return;
    // Any byte may be cast, as the enumeration has a fixed underlying type. Unknown values match
    // no case and fall through to the log.
    switch (static_cast<FrameKind>(data[0])) {
    case FrameKind::Hello: OnHello(link, data, length); return;
    case FrameKind::Response: OnResponse(link, data, length); return;
    case FrameKind::Welcome: OnWelcome(link, data, length); return;
    case FrameKind::TimePing: OnTimePing(link, data, length); return;
    case FrameKind::TimePong: OnTimePong(link, data, length); return;
    case FrameKind::Data: OnData(link, data, length); return;
    }
    LogInfo(FormatString("Dropped a packet of unknown kind %d from %s.", data[0], link.address.ToString().c_str()));
}

void PeerService::OnDisconnect(_ENetPeer* peer, uint32_t data)
{
    const auto found = m_Links.find(peer);
    if (found == m_Links.end())
        return;
    const Link& link = *found->second;
    if (!link.closedHere) {
        if (link.state == LinkState::Accepted) {
            // Zero is what a time-out leaves, and a link dropped for its backlog sends it too; any
            // other value is a deliberate farewell.
            Report(data == kNoDisconnectData ? MessageId::ConnectionLost : MessageId::DisconnectionNotification,
                   link.address);
        } else if (!link.incoming) {
            // Only these two reasons are passed on to the owner. The number comes from the other
            // side, so any other becomes a plain failed attempt.
            const bool refusal = data == static_cast<uint32_t>(MessageId::NoFreeIncomingConnections) ||
                                 data == static_cast<uint32_t>(MessageId::InvalidPassword);
            Report(refusal ? static_cast<MessageId>(data) : MessageId::ConnectionAttemptFailed, link.address);
        }
    }
    // Destroys the link that the reference above names, so it comes after the last use of it.
    RemoveLink(peer);
    PublishSnapshot();
}

void PeerService::OnHello(Link& link, const uint8_t* data, size_t length)
{
    // Only the connecting side takes a hello, and only during its handshake.
    if (link.incoming || link.state != LinkState::Handshaking)
        return;
    FrameReader reader(data, length);
    const uint8_t flags = reader.U8();
    reader.Bytes(link.challenge);
    PublicKey acceptorKey{};
    const bool secured = (flags & kHelloSecured) != 0;
    if (secured)
        reader.Bytes(acceptorKey);
    const SystemAddress seenAs = reader.Address();
    const uint32_t acceptorTime = reader.U32();
    // Asked once after all fields, as one short field fails all that follow. Returning leaves the
    // link to Maintain, which ends it as a failed attempt.
    if (!reader.Ok()) {
        LogInfo(FormatString("The handshake from %s is damaged.", link.address.ToString().c_str()));
        return;
    }

    FrameWriter response(FrameKind::Response);
    std::vector<uint8_t> transcript;
    if (secured) {
        link.keys = std::make_unique<KeyExchange>();
        const auto secret = link.keys->Agree(acceptorKey);
        if (!secret) {
            LogInfo(FormatString("The key from %s is unusable.", link.address.ToString().c_str()));
            return;
        }
        // Both sides pass the acceptor's key first and differ only in the last argument: false for
        // the connector, true for the acceptor.
        link.cipher = std::make_unique<LinkCipher>(*secret, acceptorKey, link.keys->GetPublicKey(), false);
        // The transcript holds the acceptor's key, then ours, and feeds the password proof.
        // OnResponse must build it in the same order or the proofs differ; on an unsecured link it
        // stays empty on both sides.
        transcript.assign(acceptorKey.begin(), acceptorKey.end());
        transcript.insert(transcript.end(), link.keys->GetPublicKey().begin(), link.keys->GetPublicKey().end());
    }
    response.Bytes(ProvePassword(link.password, link.challenge, transcript));
    if (secured)
        response.Bytes(link.keys->GetPublicKey());
    const uint32_t now = GetTime();
    // Our time and the acceptor's own time back, so that it can measure the round trip without
    // storing when it sent the hello.
    response.Address(link.address).U32(now).U32(acceptorTime);
    SendFrame(link, response.Get(), true);

    // A first guess at the clocks until the welcome measures the round trip.
    link.external = seenAs;
    // With acceptor time 10000, a round trip of 40 and our clock at 7000, their clock is taken to
    // be 10020 now and the offset is 3020. The best round trip stays unset, so the first real
    // sample replaces this.
    link.clockOffset = TimeDifference(acceptorTime + link.peer->roundTripTime / 2, now);
}

void PeerService::OnResponse(Link& link, const uint8_t* data, size_t length)
{
    if (!link.incoming || link.state != LinkState::Handshaking)
        return;
    FrameReader reader(data, length);
    std::array<uint8_t, kProofBytes> proof{};
    reader.Bytes(proof);
    PublicKey connectorKey{};
    // The key is present exactly when our hello was secured; reading it otherwise would shift
    // every field behind it.
    if (link.keys)
        reader.Bytes(connectorKey);
    const SystemAddress seenAs = reader.Address();
    const uint32_t connectorTime = reader.U32();
    const uint32_t echo = reader.U32();
    if (!reader.Ok()) {
        LogInfo(FormatString("The handshake from %s is damaged.", link.address.ToString().c_str()));
        // Ends the attempt at once with a reason, where a silent return would leave the connector
        // waiting for its limit.
        Refuse(link, MessageId::ConnectionAttemptFailed);
        return;
    }

    std::vector<uint8_t> transcript;
    if (link.keys) {
        const auto secret = link.keys->Agree(connectorKey);
        if (!secret) {
            Refuse(link, MessageId::ConnectionAttemptFailed);
            return;
        }
        link.cipher = std::make_unique<LinkCipher>(*secret, link.keys->GetPublicKey(), connectorKey, true);
        transcript.assign(link.keys->GetPublicKey().begin(), link.keys->GetPublicKey().end());
        transcript.insert(transcript.end(), connectorKey.begin(), connectorKey.end());
    }
    std::vector<uint8_t> password;
    {
        const std::lock_guard lock(m_Settings.mutex);
        // Copied when the response arrives, so a changed password also applies to handshakes
        // already under way.
        password = m_Settings.incomingPassword;
    }
    if (!ProofsMatch(proof, ProvePassword(password, link.challenge, transcript))) {
        Refuse(link, MessageId::InvalidPassword);
        return;
    }

    link.external = seenAs;
    TakeTimeSample(link, echo, connectorTime);
    FrameWriter welcome(FrameKind::Welcome);
    welcome.U32(GetTime()).U32(connectorTime);
    // Queued before the link is accepted, so it precedes all reliable data and the connector has
    // accepted by the time that arrives.
    SendFrame(link, welcome.Get(), true);
    // Before the report, so that an owner who pops it finds the link in the snapshot.
    Accept(link);
    Report(MessageId::NewIncomingConnection, link.address);
}

void PeerService::OnWelcome(Link& link, const uint8_t* data, size_t length)
{
    if (link.incoming || link.state != LinkState::Handshaking)
        return;
    FrameReader reader(data, length);
    const uint32_t acceptorTime = reader.U32();
    const uint32_t echo = reader.U32();
    if (!reader.Ok())
        return;
    // The echo is the time we put in the response, which makes this the first measured sample.
    TakeTimeSample(link, echo, acceptorTime);
    Accept(link);
    Report(MessageId::ConnectionRequestAccepted, link.address);
}

void PeerService::OnTimePing(Link& link, const uint8_t* data, size_t length)
{
    FrameReader reader(data, length);
    const uint32_t sentAt = reader.U32();
    if (!reader.Ok() || link.state != LinkState::Accepted)
        return;
    FrameWriter pong(FrameKind::TimePong);
    pong.U32(sentAt).U32(GetTime());
    // Sent unreliable: a resent pong would count the resend delay as part of the round trip.
    SendFrame(link, pong.Get(), false);
}

void PeerService::OnTimePong(Link& link, const uint8_t* data, size_t length)
{
    FrameReader reader(data, length);
    const uint32_t sentAt = reader.U32();
    const uint32_t remoteTime = reader.U32();
    if (!reader.Ok() || link.state != LinkState::Accepted)
        return;
    TakeTimeSample(link, sentAt, remoteTime);
    // GetLastPing reads only the snapshot, so a new sample stays invisible until this.
    PublishSnapshot();
}

void PeerService::OnData(Link& link, const uint8_t* data, size_t length)
{
    if (link.state != LinkState::Accepted) {
        LogInfo(FormatString("Dropped a message from %s that came before its connection was accepted.",
                             link.address.ToString().c_str()));
        return;
    }
    std::vector<uint8_t> payload;
    if (link.cipher) {
        // Opens what follows the kind byte. A message that does not open is reported and dropped,
        // while the link stays up.
        auto opened = link.cipher->Open({data + 1, length - 1});
        if (!opened) {
            Report(MessageId::ModifiedPacket, link.address);
            return;
        }
        payload = std::move(*opened);
    } else {
        payload.assign(data + 1, data + length);
    }
    // An empty message has no first byte for FindTimestamp to look at.
    if (payload.empty())
        return;
    if (const std::optional<size_t> stamp = FindTimestamp(payload)) {
        // Into our clock; a conversion that lands after the arrival is a misjudged offset, not a message from later.
        uint32_t remote = 0;
        std::memcpy(&remote, payload.data() + *stamp + 1, 4);
        const uint32_t now = GetTime();
        // With an offset of 3020, their 10050 becomes our 7030; if it is only 7025 here, the time
        // is cut back to 7025.
        uint32_t local = remote - static_cast<uint32_t>(link.clockOffset);
        if (TimeDifference(local, now) > 0)
            local = now;
        std::memcpy(payload.data() + *stamp + 1, &local, 4);
    }
    PushPacket(link.address, std::move(payload));
}

std::optional<size_t> PeerService::FindTimestamp(std::span<const uint8_t> payload) const
{
    constexpr auto kTimestamp = static_cast<uint8_t>(MessageId::Timestamp);
    // A relay carries the sender's time behind its header; each hop turns it into its own clock.
    size_t at = 0;
    // The payload must not be empty, which OnData has made sure of.
    if (payload[0] != kTimestamp) {
        // Looked up by the first byte; 0 means that this kind of message carries no relay header.
        // Each entry stands alone, so a relaxed load without a lock will do.
        at = m_Settings.relayHeaderBytes[payload[0]].load(std::memory_order_relaxed);
        // With a relay header of 5 bytes, the timestamp's id must be byte 5 and its time is bytes
        // 6 to 9.
        if (at == 0 || at >= payload.size() || payload[at] != kTimestamp)
            return std::nullopt;
    }
    // A timestamp cut short is not converted; the message is still delivered as it came.
    if (payload.size() - at < kTimestampHeaderBytes)
        return std::nullopt;
    return at;
}

int PeerService::InterceptDatagram(_ENetHost* host, _ENetEvent*)
{
    PeerService* service = tCurrentService;
    // Datagrams outside the service loop, or of another host, are left to ENet.
    if (service == nullptr || service->m_Host != host)
        return 0;
    // 1 tells ENet that the datagram is dealt with, 0 that it should parse it itself.
    return service->OnRawDatagram(AddressOf(host->receivedAddress), host->receivedData, host->receivedDataLength) ? 1
                                                                                                                  : 0;
}

bool PeerService::OnRawDatagram(SystemAddress sender, const uint8_t* data, size_t length)
{
    if (length < sizeof kRawMagic || std::memcmp(data, kRawMagic, sizeof kRawMagic) != 0)
        return false;
    // With our magic it is ours even when damaged, so it is consumed rather than handed to ENet.
    if (length != kRawDatagramBytes) {
        LogInfo(FormatString("Dropped a damaged ping from %s.", sender.ToString().c_str()));
        return true;
    }
    const auto kind = static_cast<RawKind>(data[4]);
    if (kind == RawKind::Ping) {
        uint16_t maximumIncoming = 0;
        {
            const std::lock_guard lock(m_Settings.mutex);
            maximumIncoming = m_Settings.maximumIncoming;
        }
        const bool onlyIfAccepting = data[5] != 0;
        // Silence is the answer: the sender cannot tell a full host from an absent one.
        if (onlyIfAccepting && CountIncomingLinks() >= maximumIncoming)
            return true;
        // Copies the whole ping, so the sender gets its own time back untouched and needs no clock
        // of ours.
        std::vector<uint8_t> pong(data, data + kRawDatagramBytes);
        pong[4] = static_cast<uint8_t>(RawKind::Pong);
        SendRaw(sender, pong);
    } else if (kind == RawKind::Pong) {
        // Hands the owner the four bytes of its echoed time behind the message id.
        Report(MessageId::Pong, sender, {data + 6, 4});
    }
    // A punch and unknown kinds end here, consumed without an answer.
    return true;
}

// ---- Links ---------------------------------------------------------------------------------------------------------

void PeerService::Accept(Link& link)
{
    link.state = LinkState::Accepted;
    uint32_t timeout = 0;
    {
        const std::lock_guard lock(m_Settings.mutex);
        timeout = m_Settings.timeoutMilliseconds;
    }
    // Replaces the shorter limit of the connect attempt, or ENet's default on an incoming link.
    enet_peer_timeout(link.peer, 0, timeout, timeout);
    // The first assigned address wins and is kept. This copy belongs to the service thread and is
    // read without a lock; the one for the owner is written under the snapshot's.
    if (!m_ReportedExternalId.IsAssigned() && link.external.IsAssigned()) {
        m_ReportedExternalId = link.external;
        const std::lock_guard lock(m_SnapshotMutex);
        m_FirstExternalId = link.external;
    }
    PublishSnapshot();
}

void PeerService::Refuse(Link& link, MessageId reason)
{
    // Keeps OnDisconnect from reporting a link whose owner-side story never began. It stays in the
    // map as Closing until ENet's event.
    link.closedHere = true;
    link.state = LinkState::Closing;
    enet_peer_disconnect(link.peer, static_cast<uint32_t>(reason));
}

void PeerService::SendFrame(Link& link, const std::vector<uint8_t>& frame, bool reliable)
{
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes the packet over only when the send succeeds; otherwise it is ours to free.
    if (packet != nullptr && enet_peer_send(link.peer, 0, packet) != 0)
        enet_packet_destroy(packet);
}

void PeerService::SendPayload(Link& link, std::span<const uint8_t> payload, PacketReliability reliability)
{
    // The buffer is a member so that its memory is used again from one message to the next.
    m_Frame.assign(1, static_cast<uint8_t>(FrameKind::Data));
    link.cipher->Seal(payload, m_Frame);
    ENetPacket* packet = enet_packet_create(m_Frame.data(), m_Frame.size(), PacketFlagsOf(reliability));
    QueueDataPacket(link, packet, reliability);
    if (packet != nullptr && packet->referenceCount == 0)
        enet_packet_destroy(packet);
}

ENetPacket* PeerService::CreateDataPacket(std::span<const uint8_t> payload, PacketReliability reliability)
{
    // ENet allocates the room and we fill it in place, one byte more than the payload for the
    // kind.
    ENetPacket* packet = enet_packet_create(nullptr, payload.size() + 1, PacketFlagsOf(reliability));
    if (packet != nullptr) {
        packet->data[0] = static_cast<uint8_t>(FrameKind::Data);
        std::memcpy(packet->data + 1, payload.data(), payload.size());
    }
    return packet;
}

/// A packet that ENet refuses stays with the caller, who destroys it once no link holds it.
void PeerService::QueueDataPacket(Link& link, ENetPacket* packet, PacketReliability reliability)
{
    // Null when ENet could not allocate the packet. The backlog check comes before the send, so a
    // refused message leaves the count unchanged.
    if (packet == nullptr || !MakeRoomInBacklog(link, packet->dataLength, reliability))
        return;
    if (enet_peer_send(link.peer, 0, packet) != 0) {
        LogInfo(FormatString("Could not queue a message of %zu bytes to %s.", packet->dataLength,
                             link.address.ToString().c_str()));
        return;
    }
    link.backlogBytes += packet->dataLength;
}

/// False when the packet may not join the link's backlog; a reliable one then ends the link.
bool PeerService::MakeRoomInBacklog(Link& link, size_t bytes, PacketReliability reliability)
{
    // The count only grows between measurements, so it errs on the high side and spares a walk
    // through ENet's lists on each send.
    if (link.backlogBytes + bytes <= kMaximumLinkBacklogBytes)
        return true;
    // Counted 8,388,000 and 1,000 more would pass 8,388,608, so ENet's lists are measured. If only
    // 200,000 still wait, the message joins and the count goes on from there.
    link.backlogBytes = MeasureBacklog(*link.peer);
    if (link.backlogBytes + bytes <= kMaximumLinkBacklogBytes)
        return true;
    if (reliability == PacketReliability::Unreliable || reliability == PacketReliability::UnreliableSequenced)
        return false;
    LogInfo(FormatString("Dropped the link to %s, which left more than %zu bytes unacknowledged.",
                         link.address.ToString().c_str(), kMaximumLinkBacklogBytes));
    DropLaggingLink(link);
    return false;
}

/// The bytes of the link's messages that wait to go out or for their acknowledgement.
size_t PeerService::MeasureBacklog(const _ENetPeer& peer)
{
    size_t bytes = 0;
    for (const ENetList* list : {&peer.outgoingCommands, &peer.sentReliableCommands}) {
        for (ENetListIterator node = enet_list_begin(list); node != enet_list_end(list); node = enet_list_next(node)) {
            // The list node is the first member of ENet's command, so a pointer to one is a
            // pointer to the other.
            const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(node);
            // Commands without a packet, such as ENet's own pings, carry no message bytes. For a
            // split message each fragment adds its own part, so the sum is the whole.
            if (command->packet != nullptr)
                bytes += command->fragmentLength;
        }
    }
    return bytes;
}

/// Both sides hear the link lost, as they would at its time-out; what it held is let go at once.
void PeerService::DropLaggingLink(Link& link)
{
    // The later disconnect event is silenced by this, which is why the loss is reported here.
    link.closedHere = true;
    link.state = LinkState::Closing;
    Report(MessageId::ConnectionLost, link.address);
    // Drops the queued messages at once. The zero makes the other side's OnDisconnect take it for
    // a lost connection.
    enet_peer_disconnect(link.peer, kNoDisconnectData);
    PublishSnapshot();
}

void PeerService::SendRaw(SystemAddress target, const std::vector<uint8_t>& datagram)
{
    const ENetAddress address = EnetAddressOf(target);
    // ENet's buffer wants a mutable pointer, though sending only reads from it.
    ENetBuffer buffer{const_cast<uint8_t*>(datagram.data()), datagram.size()};
    // Goes past ENet's peers, so it needs no link and is never resent; a failed send looks the
    // same as a lost datagram.
    enet_socket_send(m_Host->socket, &address, &buffer, 1);
}

void PeerService::SendTimePing(Link& link)
{
    FrameWriter ping(FrameKind::TimePing);
    ping.U32(GetTime());
    SendFrame(link, ping.Get(), false);
}

void PeerService::TakeTimeSample(Link& link, uint32_t sentAt, uint32_t remoteTime)
{
    const uint32_t now = GetTime();
    const int32_t roundTrip = TimeDifference(now, sentAt);
    // An echo from ahead of our clock cannot be a real round trip, so the sample is dropped.
    if (roundTrip < 0)
        return;
    // Follows every sample, whereas the offset moves only with the quickest.
    link.lastPing = roundTrip;
    // The quickest exchange says the most about the clocks: its answer was made nearest the midpoint.
    if (static_cast<uint32_t>(roundTrip) <= link.bestRoundTrip) {
        link.bestRoundTrip = static_cast<uint32_t>(roundTrip);
        // Sent at 7000, answered at their 10040, back at 7040: the trip took 40, their clock now
        // reads about 10060, and the offset is 3020. Equal trips also update it, so the newer one
        // wins.
        link.clockOffset = TimeDifference(remoteTime + static_cast<uint32_t>(roundTrip) / 2, now);
    }
}

void PeerService::Report(MessageId id, SystemAddress from, std::span<const uint8_t> rest)
{
    // One byte of id, then the extra bytes. Going through the same queue as messages keeps both in
    // order for the owner.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(id)};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    PushPacket(from, std::move(bytes));
}

void PeerService::PushPacket(SystemAddress from, std::vector<uint8_t> bytes)
{
    auto packet = std::make_unique<OwnedPacket>();
    packet->bytes = std::move(bytes);
    packet->systemAddress = from;
    packet->length = static_cast<uint32_t>(packet->bytes.size());
    packet->bitSize = packet->length * 8;
    // Taken after the move, so that it points into the vector the packet itself owns and lives as
    // long as the packet.
    packet->data = packet->bytes.data();
    const std::lock_guard lock(m_PacketMutex);
    m_Packets.push_back(std::move(packet));
}

void PeerService::RemoveLink(_ENetPeer* peer)
{
    peer->data = nullptr;
    // Destroys the link, so references to it end here. ENet's peer is not touched; the caller
    // resets it or has had its disconnect event.
    m_Links.erase(peer);
}

Link* PeerService::FindLink(SystemAddress address)
{
    Link* found = nullptr;
    for (auto& [peer, link] : m_Links) {
        // Links on their way out are skipped, so an address being closed can already belong to a
        // new link.
        if (link->address != address || link->state == LinkState::Closing)
            continue;
        // One address may have several links; the accepted one wins, and a pending one is returned
        // only when there is none.
        if (link->state == LinkState::Accepted)
            return link.get();
        found = link.get();
    }
    return found;
}

uint16_t PeerService::CountIncomingLinks() const
{
    return static_cast<uint16_t>(std::ranges::count_if(m_Links, [](const auto& entry) {
        // Closing links are left out, so that refused peers waiting for their goodbye take no
        // place from new ones.
        return entry.second->incoming && entry.second->state != LinkState::Closing;
    }));
}

void PeerService::PublishSnapshot()
{
    // Built before the lock is taken, as the links need none on this thread, and then swapped in
    // whole. Any change to the accepted links or their pings has to be followed by this call, or
    // the owner reads old values.
    std::vector<LinkView> views;
    for (const auto& [peer, link] : m_Links)
        if (link->state == LinkState::Accepted)
            views.push_back({link->address, link->external, link->lastPing});
    const std::lock_guard lock(m_SnapshotMutex);
    m_Snapshot = std::move(views);
}

} // namespace Vorna::NetworkKit

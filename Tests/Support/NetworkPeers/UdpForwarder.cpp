/*
 * Relays UDP datagrams between test peers and one target port on a thread of its own, which sleeps
 * in poll until a socket has data. A peer's datagram comes in at the listener and leaves from the
 * upstream socket kept for that peer; an answer to that upstream goes back out of the listener.
 * Both ways lead through Pass, where the settings the test made under the mutex are applied. The
 * socket maps have no lock: the thread alone uses them until the destructor has joined it.
 */
#include "Tests/Support/NetworkPeers/UdpForwarder.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vorna {
namespace {

// UDP counts its length in 16 bits, so no datagram is cut short by a buffer of this size.
constexpr size_t kLargestDatagram = 65536;

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Both fields stay in network order, so AddressOfKey must not convert them either. The port fills
// the low 16 bits and the address the 32 above them.
uint64_t KeyOf(const sockaddr_in& address)
{
    return uint64_t{address.sin_addr.s_addr} << 16 | address.sin_port;
}

sockaddr_in AddressOfKey(uint64_t key)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = static_cast<uint32_t>(key >> 16);
    address.sin_port = static_cast<uint16_t>(key);
    return address;
}

// Port 0 lets the system pick a free one, which is how the upstream sockets get theirs.
int BoundSocket(uint16_t port)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return socket;
}

} // namespace

UdpForwarder::UdpForwarder(uint16_t targetPort, uint16_t listenPort) : m_TargetPort(targetPort)
{
    m_Listener = BoundSocket(listenPort);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // Reads back the real port, since `listenPort` may have been 0.
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&bound), &length);
    m_Port = ntohs(bound.sin_port);
    m_Wake = eventfd(0, EFD_CLOEXEC);
    // Last, because Run uses both descriptors from its first round.
    m_Thread = std::thread([this] { Run(); });
}

UdpForwarder::~UdpForwarder()
{
    // The flag must be set before the wake-up, or the thread could go back into a poll that has no
    // timeout. The descriptors are closed only after the join, as the thread may still be using
    // them.
    m_Stop = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_Wake, &one, sizeof one);
    m_Thread.join();
    for (const auto& [key, socket] : m_Upstreams)
        close(socket);
    close(m_Listener);
    close(m_Wake);
}

void UdpForwarder::SetDropping(Direction direction, bool dropping)
{
    const std::lock_guard lock(m_Mutex);
    m_Dropping[static_cast<int>(direction)] = dropping;
}

void UdpForwarder::SetCapturing(bool capturing)
{
    const std::lock_guard lock(m_Mutex);
    m_Capturing = capturing;
}

std::vector<UdpForwarder::Datagram> UdpForwarder::GetCaptured() const
{
    const std::lock_guard lock(m_Mutex);
    return m_Captured;
}

// Holds one request per direction: a second call before a datagram has matched replaces the
// minimum and does not add another flip.
void UdpForwarder::FlipNextDatagram(Direction direction, size_t minimumBytes)
{
    const std::lock_guard lock(m_Mutex);
    m_FlipPending[static_cast<int>(direction)] = true;
    m_FlipMinimum[static_cast<int>(direction)] = minimumBytes;
}

int UdpForwarder::UpstreamFor(const sockaddr_in& peer)
{
    const uint64_t key = KeyOf(peer);
    if (const auto found = m_Upstreams.find(key); found != m_Upstreams.end())
        return found->second;
    const int socket = BoundSocket(0);
    m_Upstreams[key] = socket;
    m_PeerOfUpstream[socket] = key;
    return socket;
}

void UdpForwarder::Pass(Direction direction, std::vector<uint8_t>& bytes, int socket, const sockaddr_in& to)
{
    const int side = static_cast<int>(direction);
    {
        const std::lock_guard lock(m_Mutex);
        // With a minimum of 100, a datagram of 60 bytes passes unchanged and leaves the request
        // pending; one of 100 has its last byte turned from, say, 0x0F into 0xF0.
        if (m_FlipPending[side] && bytes.size() >= m_FlipMinimum[side]) {
            bytes.back() ^= 0xFF;
            m_FlipPending[side] = false;
            m_Flipped = true;
        }
        // Capture comes after the flip and before the drop, so copies show the flipped byte and
        // include datagrams that are then dropped.
        if (m_Capturing)
            m_Captured.push_back({direction, bytes});
        if (m_Dropping[side])
            return;
    }
    sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void UdpForwarder::Run()
{
    std::vector<uint8_t> buffer(kLargestDatagram);
    const sockaddr_in target = Loopback(m_TargetPort);
    while (!m_Stop) {
        // Built anew each round, because UpstreamFor may have added a socket in the last one.
        std::vector<pollfd> descriptors{{m_Wake, POLLIN, 0}, {m_Listener, POLLIN, 0}};
        for (const auto& [key, socket] : m_Upstreams)
            descriptors.push_back({socket, POLLIN, 0});
        if (poll(descriptors.data(), descriptors.size(), -1) <= 0)
            continue;
        for (const pollfd& descriptor : descriptors) {
            if ((descriptor.revents & POLLIN) == 0 || descriptor.fd == m_Wake)
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t received =
                recvfrom(descriptor.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            // Empty datagrams end here as well, so Pass can rely on there being a last byte.
            if (received <= 0)
                continue;
            std::vector<uint8_t> bytes(buffer.begin(), buffer.begin() + received);
            if (descriptor.fd == m_Listener)
                Pass(Direction::ToTarget, bytes, UpstreamFor(from), target);
            else
                Pass(Direction::FromTarget, bytes, m_Listener, AddressOfKey(m_PeerOfUpstream[descriptor.fd]));
        }
    }
}

} // namespace Vorna

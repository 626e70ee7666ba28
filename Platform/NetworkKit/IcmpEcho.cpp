/*
 * Sends one ICMP echo request and waits for the matching reply. `SendEcho` opens an `EchoSocket`,
 * builds the packet by hand, and then polls and reads until `IsOurReply` accepts a packet or the
 * deadline passes. The kind of socket obtained decides how replies are laid out and matched, so
 * `isRaw` travels with the descriptor. Calls share just the sequence counter and the refusal
 * switch, both atomic, so several threads can ping at once.
 */
#include "Platform/NetworkKit/IcmpEcho.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Vorna::NetworkKit {
namespace {

constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr size_t kIcmpHeaderBytes = 8;

// Read when an `EchoSocket` is constructed, so a change applies to the next echo and leaves one
// that is already waiting alone.
std::atomic<bool> gAreSocketsRefused = false;

// Adds the bytes as big-endian 16-bit words, folds the carries back in and inverts the result. The
// words 0xF000 and 0x2000 add up to 0x11000, fold to 0x1001 and give 0xEFFE. An odd last byte
// counts as the high half of a word whose low half is zero.
uint16_t InternetChecksum(const std::vector<uint8_t>& bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (bytes.size() % 2 != 0)
        sum += static_cast<uint32_t>(bytes.back() << 8);
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

/// Holds the socket and says whether the kernel hands replies with their IP header (raw) or without (datagram).
struct EchoSocket {
    int descriptor = -1;
    bool isRaw = false;

    EchoSocket()
    {
        if (gAreSocketsRefused)
            return;
        descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (descriptor < 0) {
            descriptor = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            // Stays false when both attempts fail; the negative descriptor then tells `SendEcho`
            // that there is no socket.
            isRaw = descriptor >= 0;
        }
    }
    ~EchoSocket()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    // A copy would close the same descriptor a second time, when it might already belong to
    // something else.
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;
};

/// A datagram socket's kernel puts its own identifier into the request and filters the replies by it; a raw socket
/// sees every reply on the machine, so it matches ours by identifier and sequence.
bool IsOurReply(const uint8_t* data, size_t length, bool isRaw, uint16_t identifier, uint16_t sequence)
{
    if (isRaw) {
        if (length < sizeof(ip))
            return false;
        // The low four bits of the first byte give the IP header's length in 32-bit words: 0x45
        // means 5 words, or 20 bytes. Options make it longer, so the ICMP part has no fixed
        // offset.
        const size_t headerBytes = static_cast<size_t>(data[0] & 0x0F) * 4;
        if (headerBytes < sizeof(ip) || length < headerBytes + kIcmpHeaderBytes)
            return false;
        data += headerBytes;
        length -= headerBytes;
    }
    if (length < kIcmpHeaderBytes || data[0] != kEchoReply)
        return false;
    const uint16_t replySequence = static_cast<uint16_t>(data[6] << 8 | data[7]);
    const uint16_t replyIdentifier = static_cast<uint16_t>(data[4] << 8 | data[5]);
    return replySequence == sequence && (!isRaw || replyIdentifier == identifier);
}

} // namespace

EchoOutcome SendEcho(std::string_view address, uint32_t payloadBytes, uint32_t timeoutMilliseconds)
{
    EchoSocket echo;
    // Tested before the address is parsed, so a malformed address on a machine without sockets
    // reports `NoSocket`, and otherwise `NotAnswered`.
    if (echo.descriptor < 0)
        return {EchoOutcome::Failure::NoSocket};
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, std::string(address).c_str(), &target.sin_addr) != 1)
        return {EchoOutcome::Failure::NotAnswered};

    static std::atomic<uint16_t> nextSequence = 1;
    // Each call takes its own number, which wraps from 65535 to 0. It keeps a late reply to an
    // earlier ping of the same host from passing as the answer to this one.
    const uint16_t sequence = nextSequence.fetch_add(1);
    const auto identifier = static_cast<uint16_t>(getpid());
    std::vector<uint8_t> request(kIcmpHeaderBytes + payloadBytes, static_cast<uint8_t>('X'));
    request[0] = kEchoRequest;
    request[1] = 0;
    // The checksum covers its own field, which must be zero while the sum is taken; the result is
    // filled in afterwards.
    request[2] = request[3] = 0;
    request[4] = static_cast<uint8_t>(identifier >> 8);
    request[5] = static_cast<uint8_t>(identifier);
    request[6] = static_cast<uint8_t>(sequence >> 8);
    request[7] = static_cast<uint8_t>(sequence);
    const uint16_t checksum = InternetChecksum(request);
    request[2] = static_cast<uint8_t>(checksum >> 8);
    request[3] = static_cast<uint8_t>(checksum);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point sent = Clock::now();
    if (sendto(echo.descriptor, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) < 0)
        return {EchoOutcome::Failure::NotAnswered};
    const Clock::time_point deadline = sent + std::chrono::milliseconds(timeoutMilliseconds);
    // The spare 128 bytes leave room for the IP header that a raw socket delivers, at most 60
    // bytes.
    std::vector<uint8_t> reply(request.size() + 128);
    for (;;) {
        // Worked out anew on each pass, so unrelated packets and interrupted waits do not extend
        // the timeout. Less than a whole millisecond left counts as none.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return {EchoOutcome::Failure::NotAnswered};
        pollfd descriptor{echo.descriptor, POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left)) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received =
            recvfrom(echo.descriptor, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // A raw socket can also deliver other hosts' replies and, when pinging this machine, the
        // request itself; such packets are passed over and the wait goes on.
        if (received <= 0 || from.sin_addr.s_addr != target.sin_addr.s_addr ||
            !IsOurReply(reply.data(), static_cast<size_t>(received), echo.isRaw, identifier, sequence))
            continue;
        // Whole milliseconds, rounded down: an answer after 0.4 ms reports 0.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        return {EchoOutcome::Failure::None, static_cast<uint32_t>(elapsed)};
    }
}

void RefuseEchoSockets(bool refused)
{
    gAreSocketsRefused = refused;
}

} // namespace Vorna::NetworkKit

#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct sockaddr_in;

namespace Vorna {

/// A UDP relay on 127.0.0.1 between any number of peers and one target port, for tests of what the network does to
/// datagrams. Each peer gets a socket of its own towards the target, so the target tells them apart. Every datagram
/// passes, unless the test drops that direction; with capture on, a copy of each is kept; and one byte of a chosen
/// datagram can be flipped on its way.
class UdpForwarder {
public:
    enum class Direction { ToTarget, FromTarget };
    struct Datagram {
        Direction direction;
        std::vector<uint8_t> bytes;
    };

    /// Listens at `listenPort` (0: the system's choice) and forwards to 127.0.0.1:`targetPort`.
    explicit UdpForwarder(uint16_t targetPort, uint16_t listenPort = 0);
    ~UdpForwarder();
    UdpForwarder(const UdpForwarder&) = delete;
    UdpForwarder& operator=(const UdpForwarder&) = delete;

    uint16_t GetPort() const { return m_Port; }
    void SetDropping(Direction direction, bool dropping);
    void SetCapturing(bool capturing);
    std::vector<Datagram> GetCaptured() const;
    /// Flips every bit of the last byte of the next datagram in that direction that has at least `minimumBytes`.
    void FlipNextDatagram(Direction direction, size_t minimumBytes);
    bool HasFlipped() const { return m_Flipped; }

private:
    void Run();
    int UpstreamFor(const ::sockaddr_in& peer);
    void Pass(Direction direction, std::vector<uint8_t>& bytes, int socket, const ::sockaddr_in& to);

    uint16_t m_TargetPort;
    uint16_t m_Port = 0;
    int m_Listener = -1;
    int m_Wake = -1;
    std::map<uint64_t, int> m_Upstreams; ///< By the peer's address and port; forwarding thread only.
    std::map<int, uint64_t> m_PeerOfUpstream;

    mutable std::mutex m_Mutex;
    bool m_Dropping[2] = {false, false};
    bool m_Capturing = false;
    std::vector<Datagram> m_Captured;
    bool m_FlipPending[2] = {false, false};
    size_t m_FlipMinimum[2] = {0, 0};
    std::atomic<bool> m_Flipped = false;
    std::atomic<bool> m_Stop = false;
    std::thread m_Thread;
};

} // namespace Vorna

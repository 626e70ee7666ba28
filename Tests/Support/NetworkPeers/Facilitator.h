#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <cstdint>
#include <vector>

namespace Vorna {

/// A NAT facilitator on 127.0.0.1 for tests, written from the punch-through protocol's table (ids 57-62, each with
/// addresses of four bytes in network order and a port, low byte first) rather than from the plug-in's code. It
/// introduces a connecting peer to a target that is connected to it: it has the target punch, then tells the
/// connecting side where to connect.
class Facilitator {
public:
    enum class Mode {
        Introduce,
        /// Sends the connecting side to a port where something takes datagrams and never answers, as when the
        /// punch did not get through.
        FailPunch,
        /// Keeps every request waiting, so that a target that leaves meanwhile gives 62.
        Hold,
    };

    explicit Facilitator(uint16_t port = 0);
    ~Facilitator();
    Facilitator(const Facilitator&) = delete;
    Facilitator& operator=(const Facilitator&) = delete;

    uint16_t GetPort() const { return m_Peer.GetInternalId().port; }
    NetworkKit::Peer& GetPeer() { return m_Peer; }
    void SetMode(Mode mode) { m_Mode = mode; }
    /// Requests that wait for their target's punch.
    size_t CountWaiting() const { return m_Requests.size(); }
    /// Handles what has arrived; `other` sees every packet that is not the facilitator's own.
    void Poll(std::vector<std::vector<uint8_t>>* other = nullptr);

private:
    struct Request {
        NetworkKit::SystemAddress connecting;
        NetworkKit::SystemAddress target;
    };

    void Send(const std::vector<uint8_t>& message, NetworkKit::SystemAddress to);
    void OnRequest(NetworkKit::SystemAddress connecting, NetworkKit::SystemAddress target);
    void OnPunched(NetworkKit::SystemAddress target, NetworkKit::SystemAddress connecting);
    void OnLeft(NetworkKit::SystemAddress system);

    NetworkKit::Peer m_Peer;
    Mode m_Mode = Mode::Introduce;
    std::vector<Request> m_Requests;
    int m_SilentSocket = -1;
    uint16_t m_SilentPort = 0;
};

} // namespace Vorna

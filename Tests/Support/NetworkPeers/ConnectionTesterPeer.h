#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <cstdint>
#include <vector>

namespace Vorna {

/// A connection-tester server on 127.0.0.1 for tests, written from the tester's messages (253 with the port to try,
/// u32 low byte first; 254 when it cannot be reached) and the punch-through table rather than from the player's
/// tester. It stays connected to a facilitator, as the punch-through test's target. On 253 it connects back from its
/// own port to the asker's address and that port, and drops the link once it is up; when it cannot, or when told to
/// play a blocked port, it answers 254.
class ConnectionTesterPeer {
public:
    explicit ConnectionTesterPeer(uint16_t facilitatorPort, uint16_t port = 0);
    ~ConnectionTesterPeer();
    ConnectionTesterPeer(const ConnectionTesterPeer&) = delete;
    ConnectionTesterPeer& operator=(const ConnectionTesterPeer&) = delete;

    uint16_t GetPort() const { return m_Peer.GetInternalId().port; }
    bool IsConnectedToFacilitator() const { return m_Peer.IsConnected(m_Facilitator); }
    /// Answers every 253 with 254 at once.
    void SetBlocked(bool blocked) { m_IsBlocked = blocked; }
    /// The links it made back to askers.
    size_t CountReached() const { return m_Reached; }
    /// Handles what has arrived.
    void Poll();

private:
    struct Request {
        NetworkKit::SystemAddress asker;
        NetworkKit::SystemAddress target;
    };

    void Send(const std::vector<uint8_t>& message, NetworkKit::SystemAddress to);
    void OnTestRequest(NetworkKit::SystemAddress asker, const std::vector<uint8_t>& bytes);
    void OnPunchOrder(const std::vector<uint8_t>& bytes);
    void OnConnectEnded(NetworkKit::SystemAddress target, bool isReached);

    NetworkKit::Peer m_Peer;
    NetworkKit::SystemAddress m_Facilitator;
    bool m_IsBlocked = false;
    std::vector<Request> m_Requests;
    size_t m_Reached = 0;
};

} // namespace Vorna

#pragma once

#include "Platform/NetworkKit/NatPunchthrough.h"
#include "Platform/NetworkKit/NetworkKit.h"

#include <cstdint>
#include <functional>

namespace Vorna {

class NetworkManager;

/// What a connection test found out about this machine; the values scripts see.
enum class ConnectionTesterStatus : int32_t {
    Error = -2,
    /// Not known yet, or a test is running.
    Undetermined = -1,
    PrivateAddressNoPunchthrough = 0,
    PrivateAddressPunchthrough = 1,
    PublicAddressReachable = 2,
    PublicAddressPortBlocked = 3,
    PublicAddressNoServer = 4,
};

/// Tells which way others can reach this machine, by talking to an outside connection-tester server over a kit peer
/// of its own. A machine with a public address and a running server asks the tester to connect to the game peer's
/// port (253); the tester answers 254 when it cannot, and the manager sees it arrive when it can. A machine with a
/// private address tries a punch-through towards the tester through the facilitator. A test gives up after 10
/// seconds; after an error the next test may start only 10 seconds after the failed one did.
/// The peer's service thread runs only while a test needs it. Main thread only.
class ConnectionTester {
public:
    /// Seconds since the epoch.
    using Clock = std::function<int64_t()>;

    ConnectionTester(NetworkManager& manager, NetworkKit::SystemAddress testerAddress, Clock clock = {});
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    /// Starts a test, unless one runs or an error is too recent; the status known now, -1 while a test runs.
    /// `forceNat` tests punch-through even on a public address.
    ConnectionTesterStatus Run(bool forceNat);
    /// Handles what the tester's peer received; once a frame.
    ConnectionTesterStatus Update();

    /// Stops any test and forgets its result.
    void SetAddress(NetworkKit::SystemAddress address);
    NetworkKit::SystemAddress GetAddress() const { return m_TesterAddress; }
    /// The tester reached the game peer: its port is open to the outside.
    void OnReachedGamePeer();

    ConnectionTesterStatus GetStatus() const { return m_Status; }
    enum class Phase : int32_t { Idle = 0, Punchthrough = 1, Direct = 2 };
    Phase GetPhase() const { return m_Phase; }
    NetworkKit::Peer& GetPeer() { return m_Peer; }
    NetworkKit::NatPunchthroughClient& GetPunchthrough() { return m_Punchthrough; }

    /// One packet of the tester's peer; `Update` hands each on. Not empty.
    void HandlePacket(std::span<const uint8_t> packet, const NetworkKit::SystemAddress& sender);

private:
    void OnAccepted(const NetworkKit::SystemAddress& sender);
    void OnAttemptFailed(const NetworkKit::SystemAddress& sender);
    void AskPunchthroughToTester(const NetworkKit::SystemAddress& facilitator);
    /// Ends the phase with a result and lets the peer go.
    void Finish(ConnectionTesterStatus status, uint32_t blockMilliseconds);

    NetworkManager& m_Manager;
    Clock m_Clock;
    NetworkKit::NatPunchthroughClient m_Punchthrough;
    NetworkKit::Peer m_Peer;
    NetworkKit::SystemAddress m_TesterAddress;
    ConnectionTesterStatus m_Status = ConnectionTesterStatus::Undetermined;
    Phase m_Phase = Phase::Idle;
    /// Seconds since the epoch, of the last test start or retry.
    int64_t m_StartTime = 0;
};

} // namespace Vorna

#pragma once

#include "Platform/NetworkKit/DatabaseClient.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vorna {

/// What "OnMasterServerEvent" reports.
enum class MasterServerEvent : int32_t {
    RegistrationFailedGameType = 0,
    RegistrationFailedGameName = 1,
    RegistrationFailedNoServer = 2,
    RegistrationSucceeded = 3,
    HostListReceived = 4,
};

/// One game that the master server lists.
struct HostData {
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
};

/// Announces a running game server in a master server's directory of hosts, keeps its entry current, removes it,
/// and asks for the hosts of a game type. The directory is a table server: a table per game type, a row per host.
/// Registration travels over the game's own peer, so that the master server sees the server's real address; queries
/// travel over a peer of the interface's own, started when a query needs it and shut down when idle. Results reach
/// scripts as "OnMasterServerEvent", "OnFailedToConnectToMasterServer" and "OnDisconnectedFromMasterServer".
/// The network manager hands it the master server's packets that arrive on the game peer. Main thread only; the
/// constructor opens no socket.
class MasterServerInterface final : public GlobalGameManager {
    VORNA_CLASS(MasterServerInterface, GlobalGameManager)

public:
    static constexpr uint16_t kDefaultPort = 23456;
    static constexpr int32_t kDefaultUpdateRate = 10;

    explicit MasterServerInterface(ObjectCreation creation);
    ~MasterServerInterface() override;

    template <class Visitor> void Transfer(Visitor& transfer);

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void ClearHostList() { m_HostList.clear(); }
    std::vector<HostData> GetHostList() const { return m_HostList; }

    /// Sends the host's row again when a value changed, connecting first when need be.
    void SendHostUpdate();
    /// A packet of the master server, from either peer.
    void HandlePacket(std::span<const uint8_t> packet, const NetworkKit::SystemAddress& sender);
    /// Once a frame, after the network manager's update.
    void Update();
    /// Forgets what waits for the master server and that a registration was sent.
    void ClearPendingFlags();
    void ShutdownQueryPeer();
    /// Points registration and queries at another master server, closing the game peer's link to the old one; what
    /// was registered must be sent again.
    void MoveRegistration(const NetworkKit::SystemAddress& address);
    /// Back to the constructed settings, at quit.
    void Reset() override;

    // Settings. The address is resolved from the configured host on first use while its IP is 0.
    const NetworkKit::SystemAddress& GetAddress() const { return m_MasterServerAddress; }
    void SetAddress(const NetworkKit::SystemAddress& address) { m_MasterServerAddress = address; }
    /// Dotted text, without the port.
    std::string GetIPAddress() const;
    void SetIPAddress(const std::string& dotted);
    int32_t GetPort() const { return m_MasterServerAddress.port; }
    void SetPort(int32_t port) { m_MasterServerAddress.port = static_cast<uint16_t>(port); }
    int32_t GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int32_t seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    /// The host name looked up while the address is unset; empty by default, so nothing goes out unless a game
    /// names a master server.
    static void SetDefaultHost(std::string host);
    /// Puts a clock of seconds since the epoch in the place of the system's (none restores it), so that tests can let
    /// the refresh interval and the idle time pass.
    void ReplaceClock(std::function<int64_t()> clock) { m_Clock = std::move(clock); }

    /// True when the packet came from the master server's address.
    bool IsMasterServer(const NetworkKit::SystemAddress& sender) const;
    int32_t GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    const std::string& GetGameType() const { return m_GameType; }
    const std::string& GetRegisteredGameType() const { return m_RegisteredGameType; }
    NetworkKit::Peer& GetQueryPeer() { return *m_QueryPeer; }

private:
    enum Column { Nat, GameName, ConnectedPlayers, PlayerLimit, PasswordProtected, IPAddress, Port, Comment };

    int64_t Now() const;
    bool ResolveAddress();
    void ConnectForQueries();
    bool SendQuery();
    /// True when a value changed since the last send.
    bool RefreshHostCells();
    bool SendRowUpdate(bool withRowID);
    /// The game peer's link to the master server, started when need be; false after its error.
    bool ConnectGamePeer(const char* inactiveError, const char* failedError);
    bool IsGamePeerConnected() const;
    void ReadHostList(NetworkKit::BitStream& stream);
    void HandleRedirect(NetworkKit::BitStream& stream);
    void HandleServerMessage(NetworkKit::BitStream& stream);

    std::unique_ptr<NetworkKit::Peer> m_QueryPeer;
    NetworkKit::DatabaseClient m_QueryClient;
    NetworkKit::DatabaseClient m_RegistrationClient;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    bool m_UpdatePending = false;
    /// The table of the last query.
    std::string m_GameType;
    /// The table of the registration, kept apart from queries so that updates and the removal find the row.
    std::string m_RegisteredGameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowID = -1;
    bool m_Registered = false;
    int64_t m_LastUpdateTime = 0;
    NetworkKit::SystemAddress m_MasterServerAddress{0, kDefaultPort};
    /// Sent after the id of queries and row updates.
    std::array<uint8_t, 3> m_ProtocolBytes{0, 1, 0};
    int32_t m_UpdateRate = kDefaultUpdateRate;
    std::array<NetworkKit::DatabaseCellUpdate, 8> m_HostCells;
    /// When false the server counts as one of its players.
    bool m_DedicatedServer = false;
    int64_t m_LastQueryActivity = 0;
    std::function<int64_t()> m_Clock;
};

/// Null during start-up and shutdown.
inline MasterServerInterface* FindMasterServerInterface()
{
    return FindManager<MasterServerInterface>();
}

inline MasterServerInterface& GetMasterServerInterface()
{
    return GetManager<MasterServerInterface>();
}

} // namespace Vorna

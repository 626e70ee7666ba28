#pragma once

#include "Platform/NetworkKit/NatPunchthrough.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/List.h"
#include "Runtime/Utilities/Log.h"

#include <cstdarg>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <vector>

namespace Vorna {

class Component;
class ConnectionTester;
class GameObject;
class NetworkPing;
class NetworkView;
class PingThread;
class Transform;
struct Quaternionf;
struct Vector3f;

/// The first byte of every packet. The kit's own ids carry the kit's numbering; the rest are the engine's wire format.
enum class NetworkMessageID : uint8_t {
    RPC = 11,
    ConnectionRequestAccepted = 13,
    ConnectionAttemptFailed = 14,
    AlreadyConnected = 15,
    NewIncomingConnection = 16,
    NoFreeIncomingConnections = 17,
    DisconnectionNotification = 18,
    ConnectionLost = 19,
    PublicKeyMismatch = 20,
    ConnectionBanned = 21,
    InvalidPassword = 22,
    ModifiedPacket = 23,
    Timestamp = 24,
    Pong = 25,
    NatTargetNotConnected = 61,
    NatTargetConnectionLost = 62,
    DatabaseQueryReply = 68,
    DatabaseUpdateRejected = 69,
    DatabaseRemoveRejected = 70,
    StateUpdate = 71,
    StateInitial = 72,
    SetPlayerID = 73,
    RemoveRPCs = 74,
    ClientInit = 75,
    ProxyClientInit = 76,
    ProxyRelayToServer = 77,
    ProxyRelayToClient = 78,
    ProxyRelayedMessage = 79,
    ProxyInit = 80,
    MasterServerRegistration = 200,
    MasterServerRedirect = 201,
    MasterServerMessage = 202,
    ConnectionTestRequest = 253,
    ConnectionTestBlocked = 254,
};

enum class NetworkPeerType : int32_t { Disconnected = 0, Server = 1, Client = 2 };

/// What the connect calls answer; the codes scripts see.
enum class NetworkStartResult : int32_t {
    Ok = 0,
    CreateSocketOrThreadFailure = -2,
    IncorrectParameters = -3,
    EmptyConnectTarget = -4,
};

/// The wire version of the client init and the set-player-id messages.
inline constexpr uint32_t kNetworkProtocolVersion = 1;

/// Every group's bit set.
inline constexpr uint32_t kAllNetworkGroups = ~0u;

/// A group's bit in the sending and receiving masks: groups are 0..31, and any other number takes its low five bits.
constexpr uint32_t NetworkGroupBit(int32_t group)
{
    return 1u << (static_cast<uint32_t>(group) & 31);
}

/// One player this peer is connected to. On a client the only record is the server's.
struct PlayerRecord {
    int32_t playerID = -1;
    /// The player's bit in every view's scope and initial-state sets.
    int32_t scopeIndex = -1;
    NetworkKit::SystemAddress address;
    /// Bit g clear: messages of group g from this player are ignored.
    uint32_t receivingMask = ~0u;
    /// Bit g clear: nothing of group g is sent to this player.
    uint32_t sendingMask = ~0u;
    /// Set while "OnPlayerDisconnected" is delivered, so that nothing more is sent to the player.
    bool isDisconnected = false;
    /// Reached through the proxy: what goes to the player goes to the proxy after a relay header that names it.
    bool isProxied = false;
};

/// An RPC that the server keeps for players who join later.
struct BufferedRPC {
    std::string name;
    NetworkViewID viewID;
    int32_t playerID = 0;
    int32_t group = 0;
    /// A private copy of the argument stream.
    std::vector<uint8_t> data;
    uint32_t bitCount = 0;
};

/// The one connection of this player to a networked game: a server with its connected players, or a client with
/// the server. Owns the kit's peer, the table of players and their group switches, the view-id allocator, the lists
/// of network views and the map of prefabs that may be network-instantiated. `NetworkUpdate` drains the received
/// packets once a frame and sends the state of the synchronised views at the send rate; connection events reach
/// scripts as messages to every active game object. Main thread only. Built by a program that writes game data too:
/// the constructor opens no socket and starts no thread.
class NetworkManager final : public GlobalGameManager {
    VORNA_CLASS(NetworkManager, GlobalGameManager)

public:
    explicit NetworkManager(ObjectCreation creation);
    ~NetworkManager() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;

    // Connecting. The results are `NetworkStartResult` codes.
    int32_t InitializeServer(int32_t connections, int32_t listenPort);
    int32_t Connect(const std::string& host, int32_t remotePort, int32_t listenPort, const std::string& password);
    /// Joins the first of the addresses that answers an unconnected ping, for a server known by several; one address
    /// connects at once. None answering within 5 seconds gives "OnFailedToConnect" with -5.
    int32_t Connect(const std::vector<std::string>& hosts, int32_t remotePort, int32_t listenPort,
                    const std::string& password);
    int32_t ConnectToHost(const std::string& host, int32_t port, const std::string& password);
    /// Ends every connection, waiting at most `blockMilliseconds` for what is still to be sent, and brings every
    /// field to its disconnected value. A call from inside the "OnDisconnectedFromServer" that it sends sends no
    /// second one.
    void Disconnect(int32_t blockMilliseconds, bool resetSecurity = true);
    /// The record goes once the kit reports the disconnection.
    void CloseConnection(int32_t playerID, bool sendDisconnectionNotification);
    void InitializeSecurity();
    /// Called by the player when a quit stands.
    void NetworkOnApplicationQuit();
    /// Once a frame while the world plays, between the Update and LateUpdate behaviours.
    void NetworkUpdate();

    // Settings.
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int32_t GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int32_t prefix) { m_LevelPrefix = prefix; }
    int32_t GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int32_t count);
    int32_t GetMaxConnections() const { return m_MaxConnections; }
    /// -1 closes a server to new players.
    void SetMaxConnections(int32_t connections);
    /// At most 255 bytes are kept.
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    bool HasIncomingPassword() const;
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    NetworkPeerType GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == NetworkPeerType::Server; }
    bool IsClient() const { return m_PeerType == NetworkPeerType::Client; }
    /// 0 on a server, the id the server gave on a client, -1 while disconnected.
    int32_t GetPlayerID() const { return m_PlayerID; }
    bool GetUseNat() const { return m_UseNat; }
    /// Attaches the punch-through plug-in to the peer, or detaches it.
    void SetUseNat(bool enabled);

    // NAT punch-through and the connection tester (NetworkNat.cpp). A server with NAT stays connected to the
    // facilitator, which introduces the clients that connect with NAT: the server punches towards them and they
    // connect. The default facilitator and tester hosts are empty, so nothing goes out unless a game names them.

    static constexpr uint16_t kDefaultFacilitatorPort = 50001;
    static constexpr uint16_t kDefaultConnectionTesterPort = 10735;
    /// With `resolve`, an unset address (0) is first looked up from the default host; it stays 0, after an error,
    /// when that fails.
    NetworkKit::SystemAddress GetFacilitatorAddress(bool resolve);
    /// Dotted text of the resolved address; the setter parses, with no name lookup.
    std::string GetFacilitatorIP();
    void SetFacilitatorIP(const std::string& ip);
    int32_t GetFacilitatorPort();
    void SetFacilitatorPort(int32_t port);
    /// Moves to another facilitator, connecting to it when the old one was connected.
    void ChangeFacilitator(const NetworkKit::SystemAddress& address);
    /// The last status that a test found, unless `forceTest` or none is known; else starts a test, whose result a
    /// later call answers. `forceNat` tests punch-through even on a public address.
    int32_t TestConnection(bool forceNat, bool forceTest);
    /// Stops any test and forgets what the tests found.
    void SetConnectionTesterAddress(const NetworkKit::SystemAddress& address);
    const NetworkKit::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    std::string GetConnectionTesterIP() const { return m_ConnectionTesterAddress.ToString(false); }
    void SetConnectionTesterIP(const std::string& ip);
    int32_t GetConnectionTesterPort() const { return m_ConnectionTesterAddress.port; }
    void SetConnectionTesterPort(int32_t port);
    /// Null until a test needed it.
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    /// Closes the link to a master server that redirected us; the end of that link ends nothing else.
    void LeaveMasterServer(const NetworkKit::SystemAddress& address);

    // Players and groups. Groups are 0..31; the bit tested is the group's low five bits.
    int32_t GetPlayerCount() const { return static_cast<int32_t>(m_Players.size()); }
    std::vector<int32_t> GetPlayerIDs() const;
    std::vector<PlayerRecord> GetPlayerRecords() const { return m_Players; }
    /// The pointers last until the table changes: a message to scripts may change it.
    PlayerRecord* FindPlayerByAddress(const NetworkKit::SystemAddress& address);
    PlayerRecord* FindPlayerByID(int32_t playerID);
    int32_t GetPlayerIDForAddress(const NetworkKit::SystemAddress& address) const;
    /// Unassigned when the player is unknown.
    NetworkKit::SystemAddress GetPlayerAddress(int32_t playerID) const;
    /// Dotted text without the port; empty when the player is unknown.
    std::string GetPlayerIPAddress(int32_t playerID) const;
    /// 0 when the player is unknown.
    uint16_t GetPlayerPort(int32_t playerID) const;
    /// This peer's address as the first connected system sees it.
    std::string GetExternalIP() const;
    uint16_t GetExternalPort() const;
    /// The bound port; 0 while the peer is not active.
    uint16_t GetInternalPort() const;
    /// Milliseconds; -1 when the player is not connected.
    int32_t GetLastPing(int32_t playerID) const;
    void SetSendingGlobal(int32_t group, bool enabled);
    bool IsSendingGroupEnabled(int32_t group) const;
    void SetSendingSpecific(int32_t playerID, int32_t group, bool enabled);
    void SetReceivingEnabled(int32_t playerID, int32_t group, bool enabled);
    bool MayReceiveFrom(const NetworkKit::SystemAddress& address, int32_t group);
    bool MaySendTo(const NetworkKit::SystemAddress& address, int32_t group);

    /// The kit's millisecond clock.
    uint32_t GetTimestamp() const;
    /// The same in seconds.
    double GetTime() const;

    NetworkKit::Peer& GetPeer() { return *m_Peer; }
    /// The address this peer's own views are owned by.
    NetworkKit::SystemAddress GetOwnAddress() const;
    /// The server's address on a client; unassigned otherwise.
    const NetworkKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }

    // The proxy relay (NetworkProxy.cpp). A server behind a proxy is reached at the proxy's address and a relay port
    // that the proxy gives it; a client behind one speaks to its server through the proxy, which then stands for the
    // server. Messages to the server go to the proxy marked 77, messages to a proxied client after a 78 header that
    // names it; what the proxy carries in arrives as 79 with its source. The default proxy host is empty, so nothing
    // goes out unless a game names a proxy.

    /// The player id that stands for a server behind the proxy as seen from outside: the proxy's address and the
    /// relay port.
    static constexpr int32_t kProxiedServerPlayerID = -2;
    static constexpr uint16_t kDefaultProxyPort = 10736;
    const NetworkKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    /// Dotted text; "0.0.0.0" while unset.
    std::string GetProxyIP() const;
    /// Parsed as dotted text; no name lookup.
    void SetProxyIP(const std::string& ip);
    int32_t GetProxyPort() const { return m_ProxyAddress.port; }
    void SetProxyPort(int32_t port) { m_ProxyAddress.port = static_cast<uint16_t>(port); }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    /// The port the proxy relays to this server; 0 until it answered.
    uint16_t GetRelayPort() const { return m_RelayPort; }

    /// Sends a message to a player; to a proxied one through the proxy, after the relay header that names it.
    bool SendToPlayer(std::span<const uint8_t> message, NetworkKit::PacketPriority priority,
                      NetworkKit::PacketReliability reliability, const PlayerRecord& player);
    /// To a proxied player: to the proxy, after the relay header that names the player.
    bool SendThroughProxy(std::span<const uint8_t> message, NetworkKit::PacketPriority priority,
                          NetworkKit::PacketReliability reliability, const NetworkKit::SystemAddress& player);
    /// A client's message to its server; through the proxy, marked for relay, when it uses one.
    bool SendToServer(NetworkKit::BitStream& message, NetworkKit::PacketPriority priority,
                      NetworkKit::PacketReliability reliability);
    /// Whether what this peer sends its server goes through the proxy.
    bool IsClientThroughProxy() const { return m_UseProxy && !IsServer(); }

    // Views. Each call moves the view's node to the end of the list.
    void AddSynchronizedView(ListNode<NetworkView>& node);
    void AddNonSynchronizedView(ListNode<NetworkView>& node);
    void AddToAllViews(ListNode<NetworkView>& node);

    /// Sends one of the connection messages, with its argument, to every active game object.
    void NotifyAllGameObjects(MessageID message, int32_t argument);

    // Logging at the three levels of the debug level: errors unless it is negative, informational at 1, full at 2;
    // a notice whatever the level.
    struct LogFormat {
        LogFormat(const char* text, std::source_location where = std::source_location::current())
            : text(text), where(where)
        {
        }
        const char* text;
        std::source_location where;
    };
    void NetworkError(const Object* context, LogFormat format, ...) const;
    void NetworkWarning(const Object* context, LogFormat format, ...) const;
    void NetworkInfo(const Object* context, LogFormat format, ...) const;
    void NetworkLog(const Object* context, LogFormat format, ...) const;
    void NetworkNotice(const Object* context, LogFormat format, ...) const;

    // RPC routing, the RPC buffer, instantiation, destruction, view ids and scope indexes (NetworkRPC.cpp and
    // NetworkInstantiation.cpp). RPCs go reliable and ordered on channel 0. Only a server relays and buffers what its
    // clients call, and only for a sender that has a player record.

    /// The player index of the server, everywhere.
    static constexpr int32_t kServerPlayerIndex = 0;

    /// Makes the kit call `handler` for every arriving RPC of that name.
    void RegisterRPC(const char* name, NetworkKit::RpcHandler handler);
    /// The manager whose peer received the RPC: the one of the engine, unless another manager was made beside it.
    static NetworkManager* FindRecipient(const NetworkKit::RpcParameters& parameters);
    /// Registers the engine's own RPCs with the kit: instantiation, destruction and view-id batches.
    void RegisterEngineRPCs();
    /// Sends an RPC of a view or of instantiation: a client to the server, a server to every client (and into the
    /// buffer when `mode` asks for it).
    void PerformRPC(const std::string& name, int32_t mode, NetworkKit::BitStream& stream, const NetworkViewID& viewID,
                    int32_t group);
    /// Server: carries a client's RPC on to the others and buffers it, as its mode asks.
    void RelayReceivedRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                          uint32_t timestamp, const NetworkKit::SystemAddress& sender, NetworkKit::BitStream& stream);
    /// To every player but `except` whose sending mask has the group.
    void BroadcastRPC(const std::string& name, const NetworkKit::BitStream& stream, NetworkKit::PacketPriority priority,
                      const NetworkKit::SystemAddress& except, std::optional<uint32_t> timestamp, int32_t group);
    void SendRPCToTarget(const std::string& name, const PlayerRecord& player, const NetworkKit::BitStream& stream,
                         int32_t group);
    /// Server: a client's targeted RPC to a player it is not connected to.
    void RelayRPCToPlayer(const std::string& name, const NetworkKit::BitStream& stream, int32_t targetPlayerID);
    /// Server: takes the target from `stream`, which stands after the relay bit, and passes the call on.
    void RelayTargetedRPC(const std::string& name, const NetworkViewID& viewID, uint8_t mode,
                          NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender);
    void BufferRPC(const std::string& name, int32_t playerID, const NetworkViewID& viewID, int32_t group,
                   const NetworkKit::BitStream& stream);
    /// Replays the buffer, in order, to a player who has just joined.
    void SendBufferedRPCs(const PlayerRecord& player);
    /// A client asks the server; the server removes the entries that match: all players for -1, all views for the
    /// unassigned id, and only groups in the mask.
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }

    /// Asks for more batches when the ids run low; unassigned, with an error, when there is none left.
    NetworkViewID AllocateViewID();
    /// The first view with the id, synchronised ones first, or null after an error.
    NetworkView* ViewIDToNetworkView(const NetworkViewID& viewID);
    /// The id when it is a unique scene id, else a new one.
    NetworkViewID ValidateSceneViewID(NetworkView& view, const NetworkViewID& viewID);
    /// One above the highest scene id of any view.
    NetworkViewID GetNextSceneViewID();
    bool WasViewIDAllocatedByMe(const NetworkViewID& viewID) const;
    int32_t GetViewIDOwner(const NetworkViewID& viewID) const;
    /// Views call this whenever they join or leave a list or change their id.
    void InvalidateViewIndex() { m_IsViewIndexValid = false; }
    /// The scope index for a joining player: the first free one, or a new one.
    int32_t AllocateScopeIndex();
    const std::vector<PlayerRecord>& GetPlayers() const { return m_Players; }

    /// Whether the component belongs to a prefab that may be network-instantiated.
    bool IsNetworkPrefab(const Component& component) const;
    /// Creates the prefab's clone here and on every other player, and buffers the call. Null after an error.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int32_t group);
    Object* InstantiateFromStream(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender,
                                  uint32_t timestamp);
    /// Destroys the view's game object here and asks the others to do the same.
    void Destroy(const NetworkViewID& viewID);
    /// Destroys every object whose view id the player allocated; a client may name only itself.
    void DestroyPlayerObjects(int32_t playerID);

    // Script pings (NetworkPing.cpp): one runs at a time on the ping thread, the others wait in order.
    void QueuePing(std::shared_ptr<NetworkPing> ping);

private:
    static void RPCNetworkInstantiate(const NetworkKit::RpcParameters& parameters);
    static void RPCRequestViewIDBatch(const NetworkKit::RpcParameters& parameters);
    static void RPCReceiveViewIDBatch(const NetworkKit::RpcParameters& parameters);
    static void RPCNetworkDestroy(const NetworkKit::RpcParameters& parameters);

    /// Every RPC that the manager sends goes out here.
    bool SendRPC(const std::string& name, const NetworkKit::BitStream* stream, NetworkKit::PacketPriority priority,
                 const NetworkKit::SystemAddress& target, std::optional<uint32_t> timestamp,
                 const NetworkKit::RelayHeader& relay = {});
    /// To one player; to a proxied one in the relay form.
    bool SendRPCToPlayer(const std::string& name, const NetworkKit::BitStream* stream,
                         NetworkKit::PacketPriority priority, const PlayerRecord& player,
                         std::optional<uint32_t> timestamp);
    /// A client's RPC to its server; in the relay form when it goes through the proxy.
    bool SendRPCToServer(const std::string& name, const NetworkKit::BitStream* stream,
                         NetworkKit::PacketPriority priority, std::optional<uint32_t> timestamp);
    void DestroyViewObject(NetworkView& view);
    void RebuildViewIndex();

    struct ViewIndexEntry {
        NetworkViewID viewID;
        /// Place in the walk of the lists.
        uint32_t order = 0;
        NetworkView* view = nullptr;
    };
    /// Sorted by id, keeping for each id the view that a walk of the lists meets first; rebuilt after a change.
    std::vector<ViewIndexEntry> m_ViewIndex;
    bool m_IsViewIndexValid = false;

private:
    void Log(int32_t minimumLevel, LogMode mode, const Object* context, const LogFormat& format,
             va_list arguments) const;

    /// A client's peer: the server, and one spare.
    static constexpr int32_t kClientPeerLinks = 2;
    bool StartPeer(int64_t maxPeers, int32_t listenPort);
    /// Where a player is reached: its address, or for the proxied server's id the proxy's relay.
    NetworkKit::SystemAddress GetPlayerFace(int32_t playerID) const;
    void ResetDisconnected();

    // Dispatch of received packets, one at a time.
    /// Copies the next packet out of the kit, so that a handler may shut the peer down under it.
    bool TakeNextPacket();
    /// False when packet handling is to end for this frame.
    bool DispatchPacket();
    bool OnConnectionAccepted(const NetworkKit::SystemAddress& sender);
    bool OnNewIncomingConnection(const NetworkKit::SystemAddress& sender);
    void OnConnectionEnded(NetworkKit::MessageId reason, const NetworkKit::SystemAddress& sender);
    void OnFailedToConnect(NetworkKit::MessageId reason, const char* message);
    void HandleStateUpdate(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender);
    /// `sender` is the new client's address; a proxied one as the proxy gave it.
    void HandleClientInit(uint32_t version, const NetworkKit::SystemAddress& sender, bool isProxied);
    void HandleSetPlayerID(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender);
    void HandleRemoveRPCs(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender);
    void ClientDisconnected(const NetworkKit::SystemAddress& address);
    void ServerDisconnected(NetworkKit::MessageId reason);
    /// The master server's messages on the game peer (NetworkMasterServer.cpp); none when the packet is not one.
    std::optional<bool> DispatchMasterServerPacket(uint8_t id, std::span<const uint8_t> packet,
                                                   const NetworkKit::SystemAddress& sender);
    void HandleMasterServerRedirect(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender);
    void SendStatePass();
    /// Hands the first waiting ping to the ping thread once it is idle.
    void StartQueuedPing();
    void StopPingThread();

    // NAT punch-through and the connection tester (NetworkNat.cpp).
    /// Looks an unset facilitator address up; false, after `failure`, when it stays unset.
    bool ResolveFacilitatorAddress(const char* failure);
    bool ConnectToFacilitator();
    /// A client's link to the facilitator is up: it asks to be introduced to the server.
    bool OnFacilitatorAccepted();
    void HandleNatFailure(std::span<const uint8_t> packet, const NetworkKit::SystemAddress& sender);
    /// The end of a link to the facilitator or the tester: whether packet handling goes on; none when it is some
    /// other link's.
    std::optional<bool> OnServiceConnectionEnded(const NetworkKit::SystemAddress& sender);
    /// The tester reached the game peer; false when the sender is not the tester.
    bool OnConnectionTesterReached(const NetworkKit::SystemAddress& sender);
    ConnectionTester& GetOrCreateConnectionTester();
    void UpdateConnectionTester();
    void ResetNatAndTester();

    // The proxy relay and the address race (NetworkProxy.cpp).
    /// Has the kit turn the time of a message that the proxy carries in into this process's clock.
    void ConvertRelayedTimestamps();
    /// The proxy's address, looked up from the default host when unset; false when there is none.
    bool ResolveProxyAddress();
    /// Asks the kit to join the proxy with the proxy password; false when the kit refuses or no address is set.
    bool ConnectToProxy();
    /// A server's link to its proxy is up: it asks for a relay port.
    bool OnProxyAccepted();
    /// A client's link to the proxy is up: it names the server it wants.
    void SendProxyClientInit();
    void HandleProxyReply(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender);
    void HandleRelayedMessage(std::span<const uint8_t> packet, const NetworkKit::SystemAddress& sender);
    /// Whether a relayed message from `sender` may speak for `source`: only a proxy carries messages in, and only
    /// for the players it brought.
    bool IsRelayAccepted(const NetworkKit::SystemAddress& sender, const NetworkKit::SystemAddress& source,
                         uint8_t relayedID);
    void OnProxyConnectionEnded(NetworkKit::MessageId reason, const NetworkKit::SystemAddress& sender);
    void HandlePong(const NetworkKit::SystemAddress& sender);
    void CheckInternalConnectTimeout();

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    /// Real time, in seconds, of the last state pass.
    float m_LastSendTime = -1.0f;
    NetworkPeerType m_PeerType = NetworkPeerType::Disconnected;
    int32_t m_PlayerID = -1;
    /// The last id a server handed out; ids go 1, 2, 3, ... in order of connection.
    int32_t m_HighestPlayerID = 0;
    int32_t m_MinimumAllocatableViewIDs = 100;
    std::unique_ptr<NetworkKit::Peer> m_Peer;
    /// The packet being handled, copied out of the kit, and its sender.
    std::vector<uint8_t> m_PacketBytes;
    NetworkKit::SystemAddress m_PacketSender;
    bool m_HasPacket = false;
    int32_t m_LevelPrefix = 0;
    /// On a client the server's address, once the server accepted the connection.
    NetworkKit::SystemAddress m_ServerAddress;
    std::string m_ConnectPassword;
    std::vector<BufferedRPC> m_RPCBuffer;
    List<NetworkView> m_SynchronizedViews;
    List<NetworkView> m_NonSynchronizedViews;
    List<NetworkView> m_AllViews;
    std::vector<PlayerRecord> m_Players;
    int32_t m_DebugLevel = 0;
    NetworkViewIDAllocator m_ViewIDAllocator;
    /// Bit g set: state and RPCs of group g may be sent at all.
    uint32_t m_SendingGlobalMask = 0;
    /// Bit i set: scope index i is in use by a player.
    std::vector<bool> m_UsedScopeIndices;
    int32_t m_MaxConnections = 0;
    /// The prefabs that may be network-instantiated, and the way back from their instance ids.
    std::map<GUID, PPtr<GameObject>> m_AssetToPrefab;
    std::map<int32_t, GUID> m_PrefabToAsset;

    bool m_UseNat = false;
    /// 0 while not resolved.
    NetworkKit::SystemAddress m_FacilitatorAddress{0, kDefaultFacilitatorPort};
    /// Kept after a redirect, so that the end of the links to them is not taken for a lost service.
    NetworkKit::SystemAddress m_OldMasterServerAddress;
    NetworkKit::SystemAddress m_OldFacilitatorAddress;

    /// Grows each time the peer is shut down or started, so that a handler which outlives its link can tell.
    uint32_t m_LinkGeneration = 0;
    /// The views of the state pass under way, by instance id, kept for its capacity.
    std::vector<int32_t> m_ViewsInPass;
    /// Set while `Disconnect` tells the scripts, so that one of them disconnecting again sends no second message.
    bool m_IsNotifyingDisconnect = false;

    /// Attached to the peer while NAT is on.
    std::unique_ptr<NetworkKit::NatPunchthroughClient> m_NatPunchthrough;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int32_t m_LastConnectionTestStatus = -1;
    /// Binary address 0 while unset.
    NetworkKit::SystemAddress m_ConnectionTesterAddress{0, kDefaultConnectionTesterPort};

    std::unique_ptr<PingThread> m_PingThread;
    std::deque<std::shared_ptr<NetworkPing>> m_PingQueue;

    /// Binary address 0 while unset.
    NetworkKit::SystemAddress m_ProxyAddress{0, kDefaultProxyPort};
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;

    /// Set while an address-list connect waits for the first pong, since `m_InternalConnectStart` (seconds since
    /// the epoch); only the addresses pinged may answer.
    bool m_IsConnectingInternally = false;
    int64_t m_InternalConnectStart = 0;
    std::vector<NetworkKit::SystemAddress> m_PingedAddresses;
};

/// Null during start-up and shutdown.
inline NetworkManager* FindNetworkManager()
{
    return FindManager<NetworkManager>();
}

inline NetworkManager& GetNetworkManager()
{
    return GetManager<NetworkManager>();
}

} // namespace Vorna

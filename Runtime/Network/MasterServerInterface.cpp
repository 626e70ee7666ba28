/*
 * Lists a running game as a row at a master server and fetches the rows of other games from it.
 * Registration, updates and removal travel over the manager's game peer, while host lists come
 * over a query peer that is started on demand. A request made before its link is up starts a
 * connect and sets a pending flag; when the connection is accepted, HandlePacket clears the flag
 * and repeats the request. Both links share one master server address, looked up from a
 * process-wide default host when none is set. Update, called each frame, resends changed rows,
 * closes an idle query link and hands on the query peer's packets.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Network/NetworkHostUtilities.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/Transfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace Vorna {
namespace {

using NetworkKit::DatabaseCell;
using NetworkKit::DatabaseColumnType;
using NetworkKit::MessageId;
using NetworkKit::SystemAddress;

// Given to the query peer's Startup; the three shutdown times below go to its Shutdown on a
// redirect, on a reset and on idling, in that order. The destructor passes 0 instead.
constexpr int32_t kQueryThreadSleepMilliseconds = 30;
constexpr uint32_t kQueryShutdownMilliseconds = 200;
constexpr uint32_t kResetShutdownMilliseconds = 100;
constexpr uint32_t kIdleShutdownMilliseconds = 50;
/// Seconds after the last query before an idle query link is closed.
constexpr int64_t kQueryIdleSeconds = 20;
/// Each address of the host row takes a slot of this many bytes: its dotted text, padded with zeros.
constexpr size_t kAddressSlotBytes = 16;
/// A reply row: three cells of the master server's own, then the eight of the host.
constexpr size_t kReplyCellCount = 11;
/// What "OnFailedToConnectToMasterServer" gets when the game peer cannot start its connect.
constexpr int32_t kMasterServerConnectFailure = -5;

// Indexes into a reply row. The host's eight cells follow in the order of kHostCellLayout, shifted
// by three: the IP address is entry 5 there and cell 8 here, and the comment is the last, cell 10
// of 11.
enum ReplyCell : size_t {
    ReplyNat = 3,
    ReplyGameName,
    ReplyConnectedPlayers,
    ReplyPlayerLimit,
    ReplyPasswordProtected,
    ReplyIPAddress,
    ReplyPort,
    ReplyComment,
};

struct HostCellLayout {
    const char* name;
    DatabaseColumnType type;
};

// The order is a contract: the constructor copies entry i into m_HostCells[i], RefreshHostCells
// picks its values by the same index, and the reply indexes above rely on it too. A new column has
// to be added in all of these places.
constexpr HostCellLayout kHostCellLayout[] = {
    {"NAT", DatabaseColumnType::Number},
    {"Game name", DatabaseColumnType::Text},
    {"Connected players", DatabaseColumnType::Number},
    {"Player limit", DatabaseColumnType::Number},
    {"Password protected", DatabaseColumnType::Number},
    {"IP address", DatabaseColumnType::Bytes},
    {"Port", DatabaseColumnType::Number},
    {"Comment", DatabaseColumnType::Text},
};

// One host name for the whole process, with the lock that guards it.
struct DefaultHost {
    std::mutex mutex;
    std::string host;
};

// A function-local static is built on first use, and C++ makes that thread-safe, so the host can
// be set before any interface object exists.
DefaultHost& GetDefaultHost()
{
    static DefaultHost instance;
    return instance;
}

int64_t SystemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Meant for text and byte cells. Number cells are read through their number and do not pass
// through here.
bool HasContent(const DatabaseCell& cell)
{
    return !cell.isEmpty && !cell.content.empty();
}

std::vector<uint8_t> PackAddressSlots(const std::vector<std::string>& addresses)
{
    std::vector<uint8_t> slots(addresses.size() * kAddressSlotBytes, 0);
    for (size_t i = 0; i < addresses.size(); ++i)
        std::memcpy(&slots[i * kAddressSlotBytes], addresses[i].data(),
                    std::min(addresses[i].size(), kAddressSlotBytes - 1));
    return slots;
}

// The address comes before the port on the wire. A false result can leave the address half filled,
// so callers must not use it then.
bool ReadAddress(NetworkKit::BitStream& stream, SystemAddress& address)
{
    return stream.Read(address.binaryAddress) && stream.Read(address.port);
}

NetworkManager& GetManager()
{
    return GetNetworkManager();
}

} // namespace

VORNA_REGISTER_CLASS(MasterServerInterface);

// Adds nothing to what the base class transfers: the address, the host list and the registration
// are runtime state and are not serialized here.
template <class Visitor> void MasterServerInterface::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
}

// The query peer is created but not started; ConnectForQueries does that when a list is first
// wanted. Column names and types are set once here, and RefreshHostCells later changes just the
// cells.
MasterServerInterface::MasterServerInterface(ObjectCreation creation)
    : Super(creation), m_QueryPeer(std::make_unique<NetworkKit::Peer>()), m_LastQueryActivity(SystemSeconds())
{
    for (size_t i = 0; i < m_HostCells.size(); ++i) {
        m_HostCells[i].columnName = kHostCellLayout[i].name;
        m_HostCells[i].columnType = kHostCellLayout[i].type;
    }
}

// The registration client is asked which peer it is attached to, since it may not be attached to
// one: RegisterHost attaches it and UnregisterHost may have detached it again.
MasterServerInterface::~MasterServerInterface()
{
    // The plug-ins go before the peers they may still be attached to.
    if (NetworkKit::Peer* gamePeer = m_RegistrationClient.GetPeer())
        gamePeer->DetachPlugin(m_RegistrationClient);
    m_QueryPeer->DetachPlugin(m_QueryClient);
    m_QueryPeer->Shutdown(0);
}

// Used by the next lookup. An address that is already resolved stays in use until it is reset to
// 0.
void MasterServerInterface::SetDefaultHost(std::string host)
{
    DefaultHost& defaultHost = GetDefaultHost();
    const std::scoped_lock lock(defaultHost.mutex);
    defaultHost.host = std::move(host);
}

std::string MasterServerInterface::GetIPAddress() const
{
    return m_MasterServerAddress.ToString(false);
}

// Replaces the address and keeps the port. With the address at 0, the next ResolveAddress looks up
// the default host.
void MasterServerInterface::SetIPAddress(const std::string& dotted)
{
    const SystemAddress parsed = SystemAddress::FromString(dotted, m_MasterServerAddress.port);
    // A text that is no address leaves it unresolved, as if never set.
    m_MasterServerAddress.binaryAddress = parsed.IsAssigned() ? parsed.binaryAddress : 0;
}

// Without the check for 0, a sender with an unassigned address could pass for a master server that
// has not been resolved yet.
bool MasterServerInterface::IsMasterServer(const SystemAddress& sender) const
{
    return m_MasterServerAddress.binaryAddress != 0 && sender == m_MasterServerAddress;
}

// A clock set on the object takes the place of the system clock in the update and idle timing.
int64_t MasterServerInterface::Now() const
{
    return m_Clock ? m_Clock() : SystemSeconds();
}

// Returns at once when an address is known; otherwise looks up the default host and keeps the
// result. A failure is reported and leaves the address at 0, so the next call tries again.
bool MasterServerInterface::ResolveAddress()
{
    if (m_MasterServerAddress.binaryAddress != 0)
        return true;
    std::string host;
    {
        // The name is copied under the lock and looked up after it is released, so a slow lookup
        // does not hold up a thread that calls SetDefaultHost.
        DefaultHost& defaultHost = GetDefaultHost();
        const std::scoped_lock lock(defaultHost.mutex);
        host = defaultHost.host;
    }
    const std::optional<std::string> dotted = host.empty() ? std::nullopt : NetworkKit::LookupHostName(host);
    const SystemAddress resolved =
        dotted ? SystemAddress::FromString(*dotted, m_MasterServerAddress.port) : SystemAddress{};
    if (!resolved.IsAssigned()) {
        GetManager().NetworkError(nullptr, "Cannot resolve master server address, you must be connected to the "
                                           "internet before using it or set the address to something accessible to "
                                           "you.");
        return false;
    }
    m_MasterServerAddress.binaryAddress = resolved.binaryAddress;
    return true;
}

// Host lists.

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Stamped before the checks, so even a refused query postpones the idle shutdown. With a last
    // call at second 100, Update may close the link from second 121 on.
    m_LastQueryActivity = Now();
    // A query is already waiting for the link. The new one is dropped rather than queued, and the
    // waiting one keeps its game type.
    if (m_QueryPending)
        return;
    if (gameType.empty()) {
        GetManager().NetworkError(nullptr, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept for two later uses: a query that has to wait for the link is repeated with it, and
    // ReadHostList stamps it on the hosts of the reply.
    m_GameType = gameType;
    ResolveAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
        SendQuery();
    else
        ConnectForQueries();
}

// Starts the peer, attaches the query plug-in and begins the connect; the query itself goes out
// later from HandlePacket. The early returns leave m_QueryPending false, so a later call can try
// again.
void MasterServerInterface::ConnectForQueries()
{
    if (!ResolveAddress())
        return;
    NetworkManager& manager = GetManager();
    if (!m_QueryPeer->Startup(1, kQueryThreadSleepMilliseconds, {})) {
        manager.NotifyAllGameObjects(MessageID::OnFailedToConnectToMasterServer,
                                     ToUnderlying(NetworkStartResult::CreateSocketOrThreadFailure));
        return;
    }
    m_QueryPeer->AttachPlugin(m_QueryClient);
    if (!m_QueryPeer->Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, {})) {
        // When the peer still holds a connection the failure is just logged; without one the game
        // objects are told as well.
        if (m_QueryPeer->NumberOfConnections() >= 1) {
            manager.NetworkError(nullptr, "Internal error while connecting to master server. Too many connected "
                                          "peers.");
        } else {
            manager.NetworkError(nullptr, "Internal error while attempting to connect to master server.");
            manager.NotifyAllGameObjects(MessageID::OnFailedToConnectToMasterServer,
                                         ToUnderlying(NetworkStartResult::IncorrectParameters));
        }
        return;
    }
    // Only a connect under way clears the flag again, by its 13 or its failure.
    m_QueryPending = true;
}

bool MasterServerInterface::SendQuery()
{
    return m_QueryClient.QueryTable(m_GameType, m_ProtocolBytes, m_MasterServerAddress);
}

// Turns a reply into HostData entries. The old list is cleared before the reply is parsed, so an
// unreadable reply leaves it empty rather than stale.
void MasterServerInterface::ReadHostList(NetworkKit::BitStream& stream)
{
    NetworkManager& manager = GetManager();
    manager.NetworkInfo(nullptr, "Incoming host list query response from master server.");
    m_HostList.clear();
    std::vector<HostData> hosts;
    // Rows gather in a local vector and join m_HostList after the whole table has been read; if
    // reading fails, the rows gathered so far are dropped.
    const auto readRow = [&](std::span<const NetworkKit::DatabaseColumn>, const NetworkKit::DatabaseRow& row) {
        const auto& cells = row.cells;
        // The cell count must be tested first, since the other tests index into the row. A row
        // needs a name, an address and a port other than 0; its comment may be empty.
        if (cells.size() < kReplyCellCount || !HasContent(cells[ReplyGameName]) || !HasContent(cells[ReplyIPAddress]) ||
            cells[ReplyPort].number == 0) {
            manager.NetworkError(nullptr, "Received malformed data in the host list from the master server\n");
            return;
        }
        HostData& host = hosts.emplace_back();
        host.useNat = cells[ReplyNat].number;
        host.gameType = m_GameType;
        host.gameName = cells[ReplyGameName].GetText();
        host.connectedPlayers = cells[ReplyConnectedPlayers].number;
        host.playerLimit = cells[ReplyPlayerLimit].number;
        host.passwordProtected = cells[ReplyPasswordProtected].number != 0;
        host.port = cells[ReplyPort].number;
        host.comment = HasContent(cells[ReplyComment]) ? cells[ReplyComment].GetText() : std::string();
        const std::vector<uint8_t>& slots = cells[ReplyIPAddress].content;
        // The host has already been added at this point, so a row with, say, 20 address bytes
        // stays in the list without any addresses.
        if (slots.size() % kAddressSlotBytes != 0) {
            manager.NetworkError(nullptr, "Malformed data inside IP information packet. Size was %d",
                                 static_cast<int32_t>(slots.size()));
            return;
        }
        // Reads slot by slot and stops at the first one that starts with a zero. A text ends at
        // its first zero or at the end of its slot, so a slot without a zero gives 16 characters
        // and does not run into the next.
        for (size_t offset = 0; offset < slots.size() && slots[offset] != 0; offset += kAddressSlotBytes) {
            const auto slot = std::span(slots).subspan(offset, kAddressSlotBytes);
            host.ip.emplace_back(slot.begin(), std::ranges::find(slot, uint8_t{0}));
        }
    };
    if (!NetworkKit::ReadDatabaseTable(stream, readRow))
        return;
    // Each host is announced as it joins the list, so a script that reads the list sees those before it.
    for (HostData& host : hosts) {
        // Three hosts mean three events, with the list holding one, two and then three entries.
        // The loop walks the local vector, so a script that changes the list from its handler does
        // not disturb it.
        m_HostList.push_back(std::move(host));
        manager.NotifyAllGameObjects(MessageID::OnMasterServerEvent, ToUnderlying(MasterServerEvent::HostListReceived));
    }
}

// Registration.

bool MasterServerInterface::IsGamePeerConnected() const
{
    NetworkKit::Peer& gamePeer = GetManager().GetPeer();
    return gamePeer.IsActive() && gamePeer.IsConnected(m_MasterServerAddress);
}

// True means that a connect is under way, not that the link is up; the callers then set their
// pending flag. An inactive peer is reported with the first text, an unresolved address or a
// refused connect with the second, and all of them raise the same event value.
bool MasterServerInterface::ConnectGamePeer(const char* inactiveError, const char* failedError)
{
    NetworkManager& manager = GetManager();
    NetworkKit::Peer& gamePeer = manager.GetPeer();
    const char* error = !gamePeer.IsActive() ? inactiveError : nullptr;
    if (!error && (m_MasterServerAddress.binaryAddress == 0 ||
                   !gamePeer.Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, {})))
        error = failedError;
    if (error) {
        manager.NetworkError(nullptr, "%s", error);
        manager.NotifyAllGameObjects(MessageID::OnFailedToConnectToMasterServer, kMasterServerConnectFailure);
        return false;
    }
    manager.NetworkInfo(nullptr, "Attempting to connect to master server at %s:%d", GetIPAddress().c_str(), GetPort());
    return true;
}

// Checks the names, stores them, then needs a running server and a link to the master server.
// Without the link it starts a connect and returns, and HandlePacket calls it again with the
// stored names once the link is up.
void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_RegistrationPending)
        return;
    NetworkManager& manager = GetManager();
    if (gameType.empty() || gameName.empty()) {
        // When both are empty, the missing type is the one reported.
        const bool isTypeMissing = gameType.empty();
        manager.NetworkError(nullptr, isTypeMissing ? "Empty game type given during host registration, aborting"
                                                    : "Empty game name given during host registration, aborting");
        manager.NotifyAllGameObjects(MessageID::OnMasterServerEvent,
                                     ToUnderlying(isTypeMissing ? MasterServerEvent::RegistrationFailedGameType
                                                                : MasterServerEvent::RegistrationFailedGameName));
        return;
    }
    manager.GetPeer().AttachPlugin(m_RegistrationClient);
    // Stored before the link is checked, because the repeated call from HandlePacket reads its
    // arguments back from these members.
    m_RegisteredGameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (manager.GetInternalPort() == 0) {
        manager.NetworkError(nullptr, "It's not possible to register a host until it is running.");
        manager.NotifyAllGameObjects(MessageID::OnMasterServerEvent,
                                     ToUnderlying(MasterServerEvent::RegistrationFailedNoServer));
        return;
    }
    ResolveAddress();
    if (!IsGamePeerConnected()) {
        if (ConnectGamePeer("Internal error while attempting to connect to master server\n",
                            "Internal error while attempting to connect to master server\n"))
            m_RegistrationPending = true;
        return;
    }
    // The result does not matter here: a registration sends its row even when no cell has changed.
    RefreshHostCells();
    if (!SendRowUpdate(false))
        return;
    // The log takes its numbers from the cells, so it shows what was sent rather than what the
    // manager says now.
    const auto number = [&](Column column) { return m_HostCells[column].cell.number; };
    manager.NetworkLog(nullptr,
                       "Sent host registration to master server, registering a %sNAT assisted game as\n"
                       "\"%s\", %d, %d, %s, \"%s\"",
                       number(Nat) ? "" : "non-", m_GameName.c_str(), number(ConnectedPlayers), number(PlayerLimit),
                       number(PasswordProtected) ? "password protected" : "not password protected", m_Comment.c_str());
    // Set once the row is sent, without waiting for an answer. The row's identifier arrives later,
    // in a message that HandlePacket stores in m_RowID.
    m_Registered = true;
    m_LastUpdateTime = Now();
}

// Sends the row again when a cell has changed, or as a new row when the current master server
// holds none. Without a link it starts a connect and leaves the update pending.
void MasterServerInterface::SendHostUpdate()
{
    NetworkManager& manager = GetManager();
    // Nothing is registered: after a removal a lost master server has no row of ours to restore.
    if (m_RegisteredGameType.empty())
        return;
    if (m_UpdatePending) {
        manager.NetworkInfo(nullptr, "Still waiting for a master server reponse to another host update, ignoring "
                                     "this update.");
        return;
    }
    if (!IsGamePeerConnected()) {
        ResolveAddress();
        if (ConnectGamePeer("Internal error while attempting to connect to master server (interface inactive)\n",
                            "Internal error while attempting to connect to master server\n"))
            m_UpdatePending = true;
        return;
    }
    // A master server that lost us, or one we were sent to, holds no row of ours: it gets the whole row as new.
    const bool isNewRow = !m_Registered;
    // The old identifier belongs to a row that no longer counts; forgetting it makes SendRowUpdate
    // below go out without one.
    if (isNewRow)
        m_RowID = -1;
    // The refresh stands first so that it also runs for a new row, whose cells must be current.
    // Unchanged cells stop the update just for a row that was already sent.
    if (!RefreshHostCells() && !isNewRow)
        return;
    if (!SendRowUpdate(m_RowID != -1))
        return;
    if (m_RowID == -1)
        manager.NetworkInfo(nullptr, "Sent new host update to master server");
    else
        manager.NetworkInfo(nullptr, "Sent host update to master server with identifier %d", m_RowID);
    m_Registered = true;
}

// The caller must pass false while m_RowID is -1, the mark for no identifier: the cast would turn
// it into 4294967295.
bool MasterServerInterface::SendRowUpdate(bool withRowID)
{
    const std::optional<uint32_t> rowID =
        withRowID ? std::optional(static_cast<uint32_t>(m_RowID)) : std::optional<uint32_t>();
    return m_RegistrationClient.UpdateRow(m_RegisteredGameType, m_ProtocolBytes,
                                          NetworkKit::DatabaseUpdateMode::ChangeOrAdd, rowID, m_HostCells,
                                          m_MasterServerAddress);
}

// Compares the current state of the game with the cells and rewrites them if anything differs;
// returns whether it did. An unchanged state leaves the cells untouched.
bool MasterServerInterface::RefreshHostCells()
{
    NetworkManager& manager = GetManager();
    const std::vector<std::string> addresses = GetLocalAddresses();
    if (addresses.empty())
        manager.NetworkError(nullptr, "Could not retreive internal IP address. Host registration failed.");
    // A server that is not dedicated counts itself as a player: three connected players and a
    // maximum of eight connections are listed as 4 of 9, on a dedicated server as 3 of 8.
    const int32_t serverSelf = m_DedicatedServer ? 0 : 1;
    // One number per column, in column order. The zeros stand in for the game name, the IP address
    // and the comment, which the switches below handle on their own.
    const int32_t numbers[] = {
        manager.GetUseNat() ? 1 : 0,
        0,
        manager.GetPlayerCount() + serverSelf,
        manager.GetMaxConnections() + serverSelf,
        manager.HasIncomingPassword() ? 1 : 0,
        0,
        manager.GetInternalPort(),
        0,
    };
    const std::vector<uint8_t> slots = PackAddressSlots(addresses);
    const auto textDiffers = [](const DatabaseCell& cell, const std::string& text) {
        // A cell without text counts as changed, so an empty comment makes every refresh one.
        return !HasContent(cell) || cell.GetText() != text;
    };
    bool changed = false;
    // The first difference ends the search, since a single one is enough to rewrite the whole row.
    for (size_t i = 0; i < m_HostCells.size() && !changed; ++i) {
        const DatabaseCell& cell = m_HostCells[i].cell;
        switch (static_cast<Column>(i)) {
        case GameName: changed = textDiffers(cell, m_GameName); break;
        case Comment: changed = textDiffers(cell, m_Comment); break;
        case IPAddress: changed = cell.content != slots; break;
        default: changed = cell.number != numbers[i]; break;
        }
    }
    if (!changed)
        return false;
    for (size_t i = 0; i < m_HostCells.size(); ++i) {
        DatabaseCell& cell = m_HostCells[i].cell;
        cell.Clear();
        switch (static_cast<Column>(i)) {
        case GameName: cell.SetText(m_GameName); break;
        case Comment: cell.SetText(m_Comment); break;
        case IPAddress: cell.SetBytes(slots); break;
        default: cell.number = numbers[i]; break;
        }
    }
    return true;
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager& manager = GetManager();
    // The removal is sent just when this is a server with a live link; the local registration is
    // forgotten in either case. It must come before the members are cleared, because it needs the
    // game type and the identifier, and before the plug-in is detached.
    if (manager.IsServer() && IsGamePeerConnected()) {
        m_RegistrationClient.RemoveRow(m_RegisteredGameType, static_cast<uint32_t>(m_RowID), m_MasterServerAddress);
        if (NetworkKit::Peer* gamePeer = m_RegistrationClient.GetPeer())
            gamePeer->DetachPlugin(m_RegistrationClient);
    }
    m_RowID = -1;
    // The empty type is what makes SendHostUpdate return early from now on.
    m_RegisteredGameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
    // A registration or update that waited for the link has nothing left to send: it must neither go out empty when
    // the link comes up nor, when the link never does, keep refusing the next registration.
    m_RegistrationPending = false;
    m_UpdatePending = false;
}

// Forgets what was sent or waits on the game peer's link but keeps the names, so the next
// SendHostUpdate sends the whole row as new. m_QueryPending is left alone, as it belongs to the
// query peer's link.
void MasterServerInterface::ClearPendingFlags()
{
    m_RegistrationPending = false;
    m_UpdatePending = false;
    m_Registered = false;
}

// The frame and the master server's messages.

void MasterServerInterface::Update()
{
    if (!m_QueryPeer)
        return;
    const int64_t now = Now();
    // An update rate of 0 or less turns the periodic updates off. The interval must be exceeded:
    // with a rate of 60 and a last update at second 100, the next is due at 161, not 160.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() > 1 &&
        !m_RegistrationPending) {
        SendHostUpdate();
        // Stamped whether or not anything was sent, so an unchanged row or a failed connect is
        // tried again after a full interval, not on every frame.
        m_LastUpdateTime = now;
    }
    // The idle link is closed just while no game is registered and no registration is waiting.
    if (m_QueryPeer->IsActive() && !m_Registered && !m_RegistrationPending &&
        now > m_LastQueryActivity + kQueryIdleSeconds) {
        m_QueryPeer->Shutdown(kIdleShutdownMilliseconds);
        m_QueryPending = false;
    }

    std::vector<uint8_t> bytes;
    // Tested on every round, because handling a packet can shut the peer down.
    while (m_QueryPeer->IsActive()) {
        NetworkKit::Packet* packet = m_QueryPeer->Receive();
        if (!packet)
            break;
        // Copied out: a redirect shuts the peer down under the packet.
        bytes.assign(packet->data, packet->data + packet->length);
        const SystemAddress sender = packet->systemAddress;
        m_QueryPeer->DeallocatePacket(packet);
        HandlePacket(bytes, sender);
    }
}

// Handles messages from the master server by their first byte, the message id; the stream skips
// that byte, so the readers start at the payload.
void MasterServerInterface::HandlePacket(std::span<const uint8_t> packet, const SystemAddress& sender)
{
    if (packet.empty())
        return;
    NetworkManager& manager = GetManager();
    NetworkKit::BitStream stream(packet.data(), packet.size(), false);
    stream.IgnoreBits(8);
    const auto failedToConnect = [&](MessageId reason) {
        manager.NotifyAllGameObjects(MessageID::OnFailedToConnectToMasterServer, ToUnderlying(reason));
    };
    // Also gives up a query that waited for the link, so that the next one can connect again.
    const auto disconnected = [&](MessageId reason) {
        manager.NotifyAllGameObjects(MessageID::OnDisconnectedFromMasterServer, ToUnderlying(reason));
        m_QueryPending = false;
    };
    switch (packet[0]) {
    case ToUnderlying(MessageId::ConnectionRequestAccepted):
        manager.NetworkInfo(nullptr, "Connected to master server at %s", sender.ToString().c_str());
        // The game peer and the query peer each answer for what waits on their own link.
        if (m_RegistrationPending && IsGamePeerConnected()) {
            // Cleared before the call, since RegisterHost returns at once while the flag is set.
            // The query and update flags below are cleared first for the same reason.
            m_RegistrationPending = false;
            // Passed as copies, because RegisterHost takes references and assigns to these same
            // members.
            RegisterHost(std::string(m_RegisteredGameType), std::string(m_GameName), std::string(m_Comment));
            m_LastUpdateTime = Now();
        }
        if (m_QueryPending && m_QueryPeer->IsConnected(m_MasterServerAddress)) {
            m_QueryPending = false;
            QueryHostList(std::string(m_GameType));
        }
        // Comes after the registration: when both were waiting, the update compares against the
        // cells that the registration has just filled.
        if (m_UpdatePending && IsGamePeerConnected()) {
            m_UpdatePending = false;
            SendHostUpdate();
        }
        return;
    case ToUnderlying(MessageId::ConnectionAttemptFailed):
        manager.NetworkError(nullptr, "Failed to connect to master server at %s", sender.ToString().c_str());
        failedToConnect(MessageId::ConnectionAttemptFailed);
        m_QueryPending = false;
        return;
    case ToUnderlying(MessageId::DisconnectionNotification):
        manager.NetworkInfo(nullptr, "Disconnected from master server");
        disconnected(MessageId::DisconnectionNotification);
        return;
    case ToUnderlying(MessageId::ConnectionLost):
        manager.NetworkError(nullptr, "Connection with master server lost");
        disconnected(MessageId::ConnectionLost);
        return;
    case ToUnderlying(MessageId::ConnectionBanned):
        manager.NetworkError(nullptr, "Temporarily banned from the master server");
        failedToConnect(MessageId::ConnectionBanned);
        return;
    case ToUnderlying(NetworkMessageID::DatabaseQueryReply): ReadHostList(stream); return;
    case ToUnderlying(NetworkMessageID::DatabaseUpdateRejected):
        manager.NetworkError(nullptr, "Unkown game type");
        return;
    case ToUnderlying(NetworkMessageID::DatabaseRemoveRejected):
        manager.NetworkError(nullptr, "Incorrect master server password");
        return;
    case ToUnderlying(NetworkMessageID::MasterServerRegistration): {
        uint32_t rowID = 0;
        if (!stream.Read(rowID)) {
            manager.NetworkError(nullptr, "Received a row identifier from the master server too short to read.");
            return;
        }
        manager.NetworkInfo(nullptr, "Received identifier %u from master server", rowID);
        manager.NotifyAllGameObjects(MessageID::OnMasterServerEvent,
                                     ToUnderlying(MasterServerEvent::RegistrationSucceeded));
        m_RowID = static_cast<int32_t>(rowID);
        return;
    }
    case ToUnderlying(NetworkMessageID::MasterServerRedirect): HandleRedirect(stream); return;
    case ToUnderlying(NetworkMessageID::MasterServerMessage): HandleServerMessage(stream); return;
    default:
        manager.NetworkError(nullptr, "Unknown message from master server (%s) %d", sender.ToString().c_str(),
                             packet[0]);
        return;
    }
}

// Moves to another master server and facilitator. Both addresses are read before anything changes,
// so a message cut short leaves the current setup as it was.
void MasterServerInterface::HandleRedirect(NetworkKit::BitStream& stream)
{
    NetworkManager& manager = GetManager();
    SystemAddress masterServer, facilitator;
    if (!ReadAddress(stream, masterServer) || !ReadAddress(stream, facilitator)) {
        manager.NetworkError(nullptr, "Received a redirect from the master server too short to read.");
        return;
    }
    // The game peer may have been redirected there already; then its registration stands.
    const bool movesRegistration = masterServer != m_MasterServerAddress;
    if (movesRegistration)
        MoveRegistration(masterServer);
    manager.ChangeFacilitator(facilitator);
    manager.NetworkInfo(nullptr, "Redirecting master server host list queries to %s", masterServer.ToString().c_str());
    manager.NetworkInfo(nullptr, "Changing facilitator location to %s", facilitator.ToString().c_str());
    // Has to follow the move, which put the new address in place and cleared the flags that would
    // have held the update back. It does nothing when no game is registered.
    if (movesRegistration)
        SendHostUpdate();
    // The query peer may still be linked to the old server or waiting for it. Shutting it down
    // also clears m_QueryPending, which would make QueryHostList below return without asking.
    ShutdownQueryPeer();
    QueryHostList(std::string(m_GameType));
}

void MasterServerInterface::MoveRegistration(const SystemAddress& address)
{
    NetworkManager& manager = GetManager();
    // Kept because the member is overwritten next, while the link to leave is still known by the
    // old address.
    const SystemAddress old = m_MasterServerAddress;
    m_MasterServerAddress = address;
    if (manager.GetPeer().IsActive() && manager.GetPeer().IsConnected(old))
        manager.LeaveMasterServer(old);
    ClearPendingFlags();
}

void MasterServerInterface::HandleServerMessage(NetworkKit::BitStream& stream)
{
    uint32_t length = 0;
    // A text of 5 bytes needs 40 unread bits. Widening to size_t first keeps the product from
    // wrapping where size_t has 64 bits, and the test comes before the allocation, so a false
    // length cannot ask for a huge string.
    if (!stream.Read(length) || length == 0 || size_t{length} * 8 > stream.GetNumberOfUnreadBits())
        return;
    std::string text(length, '\0');
    stream.ReadBytes(text.data(), length);
    // The text is passed as an argument, not as the format, so percent signs in it are printed as
    // they are. A zero byte inside it ends the output early.
    GetManager().NetworkNotice(nullptr, "Message from master server: %s", text.c_str());
}

// Leaves the peer stopped and the plug-in detached; ConnectForQueries starts and attaches them
// again.
void MasterServerInterface::ShutdownQueryPeer()
{
    m_QueryPeer->Shutdown(kQueryShutdownMilliseconds);
    m_QueryPeer->DetachPlugin(m_QueryClient);
    // The link that a query waited for is gone with the peer: the next query connects again.
    m_QueryPending = false;
}

// Returns to an unresolved address on the default port with nothing listed, registered or pending.
// Unlike UnregisterHost it sends no removal, so a row that should disappear from the master server
// has to be unregistered first.
void MasterServerInterface::Reset()
{
    m_QueryPeer->Shutdown(kResetShutdownMilliseconds);
    m_HostList.clear();
    m_MasterServerAddress = {0, kDefaultPort};
    m_GameType.clear();
    m_RegisteredGameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_UpdatePending = false;
    m_Registered = false;
    m_DedicatedServer = false;
    m_RowID = -1;
    m_UpdateRate = kDefaultUpdateRate;
}

} // namespace Vorna

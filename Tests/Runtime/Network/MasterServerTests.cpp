/*
 * Runs MasterServerInterface against MasterServerPeer objects on loopback. A host registers a row,
 * refreshes it and takes it away; queries fetch host lists; a redirect moves both to another
 * master server. Registrations travel over the game server's own peer and queries over a separate
 * query peer, so the two can connect, fail or be redirected at different times. Nothing arrives
 * unless the update helpers run, which is why tests wait for a condition, or update for a while
 * before checking that nothing came.
 */
#include "Platform/NetworkKit/HostAddresses.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Tests/Runtime/Network/NetworkFixture.h"
#include "Tests/Support/NetworkPeers/MasterServerPeer.h"

#include <gmock/gmock.h>

#include <thread>

namespace Vorna {
namespace {

using Cell = MasterServerPeer::Cell;

constexpr const char* kGameType = "CrystalIsles";

class MasterServer : public NetworkFixture {
protected:
    MasterServer() : interface(GetMasterServerInterface())
    {
        // A registration sends the machine's local addresses, so they are fixed here to make the
        // row's bytes predictable.
        NetworkKit::ReplaceLocalAddresses(std::vector<std::string>{"10.1.2.3", "192.168.0.5"});
        PointAt(master);
    }
    // The interface and the replaced addresses outlive the fixture. The clock in particular must
    // be given back, because the function set by StopTheClock captures this object. The body runs
    // while the master server member still exists.
    ~MasterServer() override
    {
        interface.Reset();
        interface.ReplaceClock({});
        NetworkKit::ReplaceLocalAddresses(std::nullopt);
    }

    void PointAt(const MasterServerPeer& peer)
    {
        interface.SetIPAddress("127.0.0.1");
        interface.SetPort(peer.GetPort());
    }

    size_t CountEvents(MasterServerEvent event) const
    {
        // An entry counts only if both the message id and the event number match.
        return static_cast<size_t>(std::ranges::count(
            listener.heard, ConnectionListener::Heard{MessageID::OnMasterServerEvent, ToUnderlying(event)}));
    }

    /// Starts a server and registers it, up to the master server's grant.
    void Register(const std::string& comment = "")
    {
        ASSERT_EQ(server.InitializeServer(4, 0), 0);
        interface.RegisterHost(kGameType, "Shared island", comment);
        // A row id of -1 means that no row has been granted yet. A failed ASSERT in this helper
        // returns from the helper alone, and the calling test goes on.
        ASSERT_TRUE(UpdateUntil([&] { return interface.GetRowID() != -1; }));
    }

    /// Lets the interface's timers read `seconds`, which only the test moves on.
    void StopTheClock()
    {
        // The function reads the member at each call, so adding to it moves the timers without any
        // real waiting.
        interface.ReplaceClock([this] { return seconds; });
    }

    MasterServerPeer master;
    MasterServerInterface& interface;
    int64_t seconds = 1000000;
};

TEST_F(MasterServer, RefusesARegistrationWithoutItsNamesOrARunningServer)
{
    interface.RegisterHost("", "name", "");
    interface.RegisterHost(kGameType, "", "");
    interface.RegisterHost(kGameType, "name", "");
    // No server runs during any of the three calls, yet each gives a different event: the names
    // are checked before the server is.
    EXPECT_EQ(CountEvents(MasterServerEvent::RegistrationFailedGameType), 1u);
    EXPECT_EQ(CountEvents(MasterServerEvent::RegistrationFailedGameName), 1u);
    EXPECT_EQ(CountEvents(MasterServerEvent::RegistrationFailedNoServer), 1u);
    EXPECT_TRUE(log.Contains("It's not possible to register a host until it is running."));
    UpdateForAWhile();
    EXPECT_TRUE(master.GetUpdates().empty());
}

TEST_F(MasterServer, ARunningServerConnectsAndRegistersItsRow)
{
    Register("Come in");
    EXPECT_EQ(CountEvents(MasterServerEvent::RegistrationSucceeded), 1u);
    const std::vector<MasterServerPeer::Row> rows = master.GetRows(kGameType);
    ASSERT_EQ(rows.size(), 1u);
    const MasterServerPeer::Row& row = rows[0];
    // A missing cell reads as -99, which no check below expects, so it fails that check instead of
    // dereferencing null.
    const auto number = [&](const char* name) { return row.Find(name) ? row.Find(name)->number : -99; };
    EXPECT_EQ(number("NAT"), 0);
    EXPECT_EQ(row.Find("Game name")->Text(), "Shared island");
    EXPECT_EQ(number("Connected players"), 1); // the server counts itself
    // Four connections were asked for, and the server takes a place of its own in the limit as it
    // does in the count.
    EXPECT_EQ(number("Player limit"), 5);
    EXPECT_EQ(number("Password protected"), 0);
    EXPECT_EQ(number("Port"), server.GetInternalPort());
    EXPECT_EQ(row.Find("Comment")->Text(), "Come in");
    // The cell holds one 16-byte slot for each address, padded with zeros.
    std::vector<uint8_t> slots(32, 0);
    std::ranges::copy(std::string("10.1.2.3"), slots.begin());
    std::ranges::copy(std::string("192.168.0.5"), slots.begin() + 16);
    EXPECT_EQ(row.Find("IP address")->bytes, slots);
    ASSERT_EQ(master.GetUpdates().size(), 1u);
    // A first registration carries no row id, which asks the master server for a new row. Later
    // refreshes name the id they were given.
    EXPECT_FALSE(master.GetUpdates()[0].rowID.has_value());

    // A query of another game leaves the registration's table alone: a disconnect takes the row off its list.
    interface.QueryHostList("Another game");
    ASSERT_TRUE(UpdateUntil([&] { return master.CountQueries() == 1; }));
    server.Disconnect(200);
    EXPECT_TRUE(UpdateUntil([&] { return master.GetRows(kGameType).empty(); }));
    ASSERT_EQ(master.GetRemovals().size(), 1u);
    // The removal must name the registration's table and row, although the latest query was for
    // another game.
    EXPECT_EQ(master.GetRemovals()[0], std::pair(std::string(kGameType), static_cast<uint32_t>(rows[0].id)));
}

TEST_F(MasterServer, AnEmptyCommentRefreshesTheRowOnceTheRateHasPassed)
{
    StopTheClock();
    Register();
    // This query names another table on purpose: the refreshes below must still go to the
    // registration's own.
    interface.QueryHostList("Another game");
    ASSERT_TRUE(UpdateUntil([&] { return master.CountQueries() == 1; }));
    // Nothing changed but the comment, which is empty: each interval, strictly passed, sends the row again.
    for (int refresh = 1; refresh <= 2; ++refresh) {
        seconds += MasterServerInterface::kDefaultUpdateRate;
        UpdateForAWhile();
        // The registration itself was the first update, so before refresh n there are n of them: 1
        // in the first pass, 2 in the second. At exactly the rate nothing may be sent; one second
        // more sets it off.
        EXPECT_EQ(master.GetUpdates().size(), static_cast<size_t>(refresh));
        seconds += 1;
        ASSERT_TRUE(UpdateUntil([&] { return master.GetUpdates().size() == static_cast<size_t>(refresh) + 1; }));
        const MasterServerPeer::Update update = master.GetUpdates().back();
        EXPECT_EQ(update.table, kGameType);
        EXPECT_EQ(update.rowID, static_cast<uint32_t>(interface.GetRowID()));
    }
}

TEST_F(MasterServer, AnIdleQueryPeerShutsDownAndTheNextQueryConnectsAgain)
{
    StopTheClock();
    NetworkKit::Peer& queryPeer = interface.GetQueryPeer();
    interface.QueryHostList(kGameType);
    ASSERT_TRUE(UpdateUntil([&] { return master.CountQueries() == 1; }));
    seconds += 20;
    UpdateForAWhile();
    // Twenty idle seconds are still allowed; the twenty-first shuts the peer down.
    EXPECT_TRUE(queryPeer.IsActive());
    seconds += 1;
    interface.Update();
    EXPECT_FALSE(queryPeer.IsActive());

    // Idle while its connect was still under way: that query is gone, and the next one goes out.
    interface.QueryHostList(kGameType);
    seconds += 21;
    interface.Update();
    EXPECT_FALSE(queryPeer.IsActive());
    interface.QueryHostList(kGameType);
    // Three queries were made but only two arrive, as the second was lost with its unfinished
    // connection.
    EXPECT_TRUE(UpdateUntil([&] { return master.CountQueries() == 2; }));
}

TEST_F(MasterServer, AWithdrawnOrCutOffRegistrationLeavesNothingWaiting)
{
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    interface.RegisterHost(kGameType, "Cut off", "");
    interface.QueryHostList(kGameType);
    // A restart disconnects first, before either link is up.
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    interface.RegisterHost(kGameType, "Withdrawn", "");
    interface.UnregisterHost();
    // The link to the master server still comes up after the withdrawal. Only then do the checks
    // below mean something, since a leftover registration or query would go out at that moment.
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPeer().IsConnected(interface.GetAddress()); }));
    UpdateForAWhile();
    EXPECT_EQ(CountEvents(MasterServerEvent::RegistrationFailedGameType), 0u);
    EXPECT_TRUE(master.GetUpdates().empty());
    EXPECT_EQ(master.CountQueries(), 0u);

    // The same interface must still work after both cancellations, so a normal registration and
    // query follow.
    interface.RegisterHost(kGameType, "Listed", "");
    ASSERT_TRUE(UpdateUntil([&] { return master.GetRows(kGameType).size() == 1; }));
    interface.QueryHostList(kGameType);
    ASSERT_TRUE(UpdateUntil([&] { return interface.GetHostList().size() == 1; }));
    EXPECT_EQ(interface.GetHostList()[0].gameName, "Listed");
}

TEST_F(MasterServer, ARefreshGoesOutOnlyWhenAValueChanged)
{
    interface.SetUpdateRate(1);
    // The comment must not be empty here, because an empty one sends the row again at each
    // interval even without a change.
    Register("Kept comment");
    // More than one whole second passes without a change: nothing goes out.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    UpdateForAWhile();
    EXPECT_EQ(master.GetUpdates().size(), 1u);

    // A joining player raises the connected count from 1 to 2, and that change is what sends the
    // row again.
    ASSERT_EQ(client.Connect("127.0.0.1", GetServerPort(), 0, ""), 0);
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPlayerCount() == 1; }));
    ASSERT_TRUE(UpdateUntil([&] { return master.GetUpdates().size() == 2; }));
    const MasterServerPeer::Update update = master.GetUpdates()[1];
    EXPECT_EQ(update.rowID, static_cast<uint32_t>(interface.GetRowID()));
    EXPECT_EQ(master.GetRows(kGameType).at(0).Find("Connected players")->number, 2);
}

TEST_F(MasterServer, AQueryListsEveryWellFormedHost)
{
    // Pads the bytes to the next multiple of 16 after each address: 8 bytes grow to 16, then 9
    // more make 25 and grow to 32. A nonzero size then forces a total such as 20, which is no
    // whole number of slots.
    const auto slots = [](std::initializer_list<std::string> addresses, size_t size = 0) {
        std::vector<uint8_t> bytes;
        for (const std::string& address : addresses) {
            bytes.insert(bytes.end(), address.begin(), address.end());
            bytes.resize((bytes.size() + 15) / 16 * 16, 0);
        }
        if (size)
            bytes.resize(size, 1);
        return bytes;
    };
    const auto host = [](const std::string& name, std::vector<uint8_t> addresses, int32_t port, const char* comment) {
        std::vector<Cell> cells{
            {.name = "NAT", .number = 1},
            {.name = "Game name", .type = 1, .bytes = {name.begin(), name.end()}},
            {.name = "Connected players", .number = 2},
            {.name = "Player limit", .number = 8},
            {.name = "Password protected", .number = 1},
            {.name = "IP address", .type = 2, .bytes = std::move(addresses)},
            {.name = "Port", .number = port},
        };
        // Null leaves the cell out altogether, while an empty string adds a cell without bytes. A
        // host is listed in either case.
        if (comment)
            cells.push_back({.name = "Comment", .type = 1, .bytes = {comment, comment + std::strlen(comment)}});
        return cells;
    };
    const NetworkKit::SystemAddress owner = NetworkKit::SystemAddress::FromString("10.0.0.9", 1);
    master.AddRow(kGameType, owner, host("First", slots({"10.0.0.9", "10.0.0.10"}), 4000, "hello"));
    master.AddRow(kGameType, owner, host("Odd addresses", slots({"10.0.0.11"}, 20), 4001, nullptr));
    // This row without a name and the next one with port 0 are the two malformed ones, so three of
    // the five remain.
    master.AddRow(kGameType, owner, host("", slots({"10.0.0.12"}), 4002, "no name"));
    master.AddRow(kGameType, owner, host("No port", slots({"10.0.0.13"}), 0, "x"));
    master.AddRow(kGameType, owner, host("Last", slots({"10.0.0.14"}), 4004, ""));

    interface.QueryHostList(kGameType);
    ASSERT_TRUE(UpdateUntil([&] { return interface.GetHostList().size() == 3; }));
    UpdateForAWhile();
    // The event comes once for each host accepted, not once for the query. The updates just before
    // give a surplus event time to show up.
    EXPECT_EQ(CountEvents(MasterServerEvent::HostListReceived), 3u);
    const std::vector<HostData> hosts = interface.GetHostList();
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[0].gameName, "First");
    EXPECT_EQ(hosts[0].gameType, kGameType);
    EXPECT_EQ(hosts[0].useNat, 1);
    EXPECT_EQ(hosts[0].connectedPlayers, 2);
    EXPECT_EQ(hosts[0].playerLimit, 8);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].port, 4000);
    EXPECT_EQ(hosts[0].comment, "hello");
    EXPECT_THAT(hosts[0].ip, testing::ElementsAre("10.0.0.9", "10.0.0.10"));
    // An address block of odd size costs the host its addresses but not its place in the list.
    EXPECT_TRUE(hosts[1].ip.empty());
    EXPECT_EQ(hosts[1].comment, "");
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 20"));
    EXPECT_EQ(hosts[2].gameName, "Last");
    EXPECT_TRUE(log.Contains("Received malformed data in the host list from the master server"));

    // A query keeps its table apart from the registration's.
    interface.QueryHostList("Nobody plays this");
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("Unkown game type"); }));
}

TEST_F(MasterServer, ARedirectMovesRegistrationAndQueriesToTheNewMasterServer)
{
    Register();
    interface.QueryHostList(kGameType);
    ASSERT_TRUE(UpdateUntil([&] { return interface.GetHostList().size() == 1; }));
    const int32_t firstRow = interface.GetRowID();

    // The new master server already lists another game, so that the row id it grants is not the old one's.
    MasterServerPeer next;
    next.AddRow("Another game", NetworkKit::SystemAddress::FromString("10.0.0.9", 1), {});
    master.SendRedirect(next.GetPort(), 1);
    // The test asks for nothing again: the interface itself has to repeat both the registration
    // and the last query at the new address.
    ASSERT_TRUE(UpdateUntil([&] { return next.GetRows(kGameType).size() == 1 && next.CountQueries() == 1; }));
    EXPECT_EQ(interface.GetPort(), next.GetPort());
    // The new master server knows nothing of the old row: the whole row goes as a new one.
    EXPECT_FALSE(next.GetUpdates().at(0).rowID.has_value());
    const MasterServerPeer::Row row = next.GetRows(kGameType)[0];
    EXPECT_EQ(row.Find("Game name")->Text(), "Shared island");
    // If both ids were equal, the last check would pass even if the host had kept its old one.
    ASSERT_NE(static_cast<int32_t>(row.id), firstRow);
    EXPECT_TRUE(UpdateUntil([&] { return master.GetRows(kGameType).empty(); }));
    // The host takes the new master server's id, which its later refreshes name.
    EXPECT_TRUE(UpdateUntil([&] { return interface.GetRowID() == static_cast<int32_t>(row.id); }));
}

/// A master server's redirect naming `masterServerPort` on loopback, and a facilitator at port 1.
std::vector<uint8_t> MakeRedirect(uint16_t masterServerPort)
{
    // Ports are sent low byte first: 4000 is 0x0FA0 and becomes 0xA0, 0x0F.
    const auto port = [](uint16_t value) { return std::array{uint8_t(value & 0xff), uint8_t(value >> 8)}; };
    const auto [low, high] = port(masterServerPort);
    return {ToUnderlying(NetworkMessageID::MasterServerRedirect), 127, 0, 0, 1, low, high, 127, 0, 0, 1, 1, 0};
}

/// Lets the query peer's copy of a redirect win the race: it is handed to the interface just before the game peer's
/// copy is dispatched.
class QueryPeerCopyFirst : public NetworkKit::PeerPlugin {
public:
    QueryPeerCopyFirst(MasterServerInterface& interface, std::vector<uint8_t> copy)
        : m_Interface(interface), m_Copy(std::move(copy))
    {
    }

    /// The game peer's copy is dispatched within the same update.
    bool HasHanded() const { return m_Handed; }

    bool OnReceive(NetworkKit::Peer&, NetworkKit::Packet& packet) override
    {
        // Only the first packet of the copy's type sets this off. The flag is set before the call,
        // so a packet received during it cannot hand the copy over twice.
        if (!m_Handed && packet.length > 0 && packet.data[0] == m_Copy[0]) {
            m_Handed = true;
            m_Interface.HandlePacket(m_Copy, packet.systemAddress);
        }
        // False leaves the packet to the peer, so the game peer's copy is still dispatched after
        // the interface has already moved on.
        return false;
    }

private:
    MasterServerInterface& m_Interface;
    std::vector<uint8_t> m_Copy;
    bool m_Handed = false;
};

TEST_F(MasterServer, TheGamePeerTakesFromTheOldMasterServerOnlyTheRedirectTheQueryPeerCarriedOut)
{
    for (const bool namesTheNewMasterServer : {true, false}) {
        SCOPED_TRACE(namesTheNewMasterServer);
        MasterServerPeer old, next, elsewhere;
        PointAt(old);
        // Empties the log, so that a message from the first round cannot satisfy the check in the
        // second.
        log.Take();
        Register();
        QueryPeerCopyFirst queryPeerFirst(interface, MakeRedirect(next.GetPort()));
        server.GetPeer().AttachPlugin(queryPeerFirst);
        // By the time this copy is handled, the old master server is no longer the current one. A
        // copy naming the new server is taken without a word; one naming another server is dropped
        // with a log message.
        old.SendRedirect(namesTheNewMasterServer ? next.GetPort() : elsewhere.GetPort(), 1);
        EXPECT_TRUE(UpdateUntil([&] { return queryPeerFirst.HasHanded(); }));
        EXPECT_TRUE(UpdateUntil([&] { return next.GetRows(kGameType).size() == 1; }));
        UpdateForAWhile();
        // The plugin is a local of this round and must be detached before it goes out of scope.
        // The checks since it was attached are EXPECTs, which do not return early and skip this
        // line.
        server.GetPeer().DetachPlugin(queryPeerFirst);
        EXPECT_EQ(log.Contains("which is not the master server"), !namesTheNewMasterServer);
        EXPECT_EQ(interface.GetPort(), next.GetPort());
        // One row at the new master server: the copy sends no second one.
        EXPECT_EQ(next.GetUpdates().size(), 1u);
        EXPECT_TRUE(elsewhere.GetUpdates().empty());
        server.Disconnect(200);
        interface.Reset();
    }
}

TEST_F(MasterServer, AHostThatLosesTheMasterServerRegistersAgain)
{
    Register("again");
    master.CloseAll();
    ASSERT_TRUE(UpdateUntil([&] { return master.GetUpdates().size() == 2; }));
    // The row went with the connection, so its id must not be reused: the host asks for a new row.
    EXPECT_FALSE(master.GetUpdates()[1].rowID.has_value());
    EXPECT_TRUE(UpdateUntil([&] { return master.GetRows(kGameType).size() == 1; }));
}

TEST_F(MasterServer, MasterServerMessagesFromAnyoneElseAreDropped)
{
    Register();
    const int32_t rowID = interface.GetRowID();
    RawPeer& raw = ConnectRawPeer();
    // One message of each kind that only the master server may send. Had the first or second been
    // obeyed, the row id or port checked below would have changed.
    const std::vector<uint8_t> forged[] = {
        {ToUnderlying(NetworkMessageID::MasterServerRegistration), 9, 0, 0, 0},
        {ToUnderlying(NetworkMessageID::MasterServerRedirect), 127, 0, 0, 1, 1, 0, 127, 0, 0, 1, 2, 0},
        {ToUnderlying(NetworkMessageID::MasterServerMessage), 1, 0, 0, 0, 'x'},
        {ToUnderlying(NetworkMessageID::DatabaseQueryReply), 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const std::vector<uint8_t>& bytes : forged) {
        // Each message must produce its own log line, so the previous one is cleared first.
        log.Take();
        SendRaw(raw, bytes, raw.lastSender);
        EXPECT_TRUE(UpdateUntil([&] { return log.Contains("which is not the master server"); })) << int(bytes[0]);
    }
    EXPECT_EQ(interface.GetRowID(), rowID);
    EXPECT_EQ(interface.GetPort(), master.GetPort());
    EXPECT_EQ(CountEvents(MasterServerEvent::RegistrationSucceeded), 1u);
    EXPECT_FALSE(log.Contains("Message from master server"));

    // The same kind of message from the real master server still gets through, which shows that
    // the sender decides and not the type.
    master.SendMessage("Maintenance at noon");
    EXPECT_TRUE(UpdateUntil([&] { return log.Contains("Message from master server: Maintenance at noon"); }));
}

} // namespace
} // namespace Vorna

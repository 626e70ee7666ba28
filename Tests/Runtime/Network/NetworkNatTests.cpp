/*
 * Runs connections that need a third party on loopback: a facilitator that introduces a client to
 * a server behind NAT, and a tester that tells a machine whether it can be reached. Both helpers
 * are polled in each update round beside the managers, because they answer only when polled. The
 * first fixture adds the facilitator, and the second builds on it with the tester, which itself
 * links to that facilitator. Modes on the helpers hold, fail or block their part, so each failure
 * can be brought about on purpose and matched to its code or status.
 */
#include "Platform/NetworkKit/HostAddresses.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Tests/Runtime/Network/NetworkFixture.h"
#include "Tests/Support/NetworkPeers/ConnectionTesterPeer.h"
#include "Tests/Support/NetworkPeers/Facilitator.h"

#include <optional>

namespace Vorna {
namespace {

using NetworkKit::SystemAddress;
using Status = ConnectionTesterStatus;

SystemAddress Loopback(uint16_t port)
{
    // Every peer in these tests runs on this machine, so a port is enough to tell one from
    // another.
    return SystemAddress::FromString("127.0.0.1", port);
}

/// Plays a machine with the given interface addresses.
struct ReplacedAddresses {
    explicit ReplacedAddresses(std::vector<std::string> addresses)
    {
        NetworkKit::ReplaceLocalAddresses(std::move(addresses));
    }
    // The replacement is not tied to a manager or a test, so it is undone on scope exit, which
    // also covers a test that returns early from a failed ASSERT.
    ~ReplacedAddresses() { NetworkKit::ReplaceLocalAddresses(std::nullopt); }
};
// The connection test chooses its path by these addresses: one outside the private ranges makes
// the machine public, while the loopback entry beside it must not count.
const std::vector<std::string> kPublicMachine{"127.0.0.1", "203.0.113.7"};
const std::vector<std::string> kPrivateMachine{"127.0.0.1", "192.168.1.10"};

// Adds a facilitator to the two managers. It is polled in every update round; otherwise no link to
// it would come up and no introduction would be answered.
class NetworkNat : public NetworkFixture {
protected:
    NetworkNat()
    {
        alsoEachRound.push_back([this] { facilitator.Poll(); });
    }

    void UseFacilitator(NetworkManager& manager, const Facilitator& which)
    {
        // These settings have to be in place before InitializeServer or Connect, which act on them
        // when called.
        manager.SetUseNat(true);
        manager.SetFacilitatorIP("127.0.0.1");
        manager.SetFacilitatorPort(which.GetPort());
    }

    /// Starts the server with NAT, up to its link to the facilitator.
    void StartServerWithNat()
    {
        UseFacilitator(server, facilitator);
        ASSERT_EQ(server.InitializeServer(4, 0), 0);
        // The facilitator can introduce clients just to servers linked to it, so a client that
        // connects before this link is up would fail with 61.
        ASSERT_TRUE(UpdateUntil([&] { return server.GetPeer().IsConnected(Loopback(facilitator.GetPort())); }));
    }

    int32_t ConnectClientWithNat()
    {
        // The port passed to Connect is still the game server's; the facilitator is reached
        // through the manager's settings.
        UseFacilitator(client, facilitator);
        return client.Connect("127.0.0.1", GetServerPort(), 0, "");
    }

    Facilitator facilitator;
};

TEST_F(NetworkNat, AClientWithNatJoinsTheServerThatTheFacilitatorIntroducesItTo)
{
    StartServerWithNat();
    ASSERT_EQ(ConnectClientWithNat(), 0);
    EXPECT_EQ(client.GetServerAddress(), Loopback(GetServerPort())) << "known before the introduction";
    ASSERT_TRUE(UpdateUntil([&] { return client.IsClient() && server.GetPlayerCount() == 1; }));
    EXPECT_TRUE(Heard(MessageID::OnConnectedToServer, 0));
    EXPECT_TRUE(Heard(MessageID::OnPlayerConnected, 1));
    EXPECT_EQ(facilitator.CountWaiting(), 0u);

    // The introducer leaving takes nothing from the game.
    client.GetPeer().CloseConnection(Loopback(facilitator.GetPort()), true, 0);
    UpdateForAWhile();
    EXPECT_TRUE(client.IsClient());
    EXPECT_EQ(CountHeard(MessageID::OnDisconnectedFromServer), 0u);
}

TEST_F(NetworkNat, AnIntroductionThatCannotBeMadeFailsTheConnectWithTheFacilitatorsReason)
{
    // Never connected to the facilitator: 61.
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    ASSERT_EQ(ConnectClientWithNat(), 0);
    ASSERT_TRUE(UpdateUntil([&] { return Heard(MessageID::OnFailedToConnect, 61); }));
    EXPECT_TRUE(log.Contains("NAT target 127.0.0.1:" + std::to_string(GetServerPort()) +
                             " not connected to NAT facilitator 127.0.0.1:" + std::to_string(facilitator.GetPort())));

    // Gone while the facilitator held the introduction: 62.
    StartServerWithNat();
    // With the introduction held, the server can leave between the request and its answer, which
    // is what tells 62 from 61.
    facilitator.SetMode(Facilitator::Mode::Hold);
    ASSERT_EQ(ConnectClientWithNat(), 0);
    ASSERT_TRUE(UpdateUntil([&] { return facilitator.CountWaiting() == 1; }));
    server.Disconnect(100);
    ASSERT_TRUE(UpdateUntil([&] { return Heard(MessageID::OnFailedToConnect, 62); }));
    EXPECT_FALSE(client.IsClient());
}

TEST_F(NetworkNat, OnlyTheFacilitatorMayReportAFailedIntroduction)
{
    StartServerWithNat();
    RawPeer& raw = ConnectRawPeer();
    // The raw peer is linked to the server, but its address is not the facilitator's, so its
    // failure reports must be logged and otherwise ignored.
    for (const uint8_t id : {61, 62}) {
        const std::vector<uint8_t> forged{id, 127, 0, 0, 1, 0x10, 0x27};
        SendRaw(raw, forged, Loopback(GetServerPort()));
    }
    // Waits for the second of the two messages, so the line for 61 must be there by the next
    // check.
    ASSERT_TRUE(UpdateUntil([&] { return log.Contains("Received NAT message 62 from"); }));
    EXPECT_TRUE(log.Contains("Received NAT message 61 from"));
    EXPECT_EQ(CountHeard(MessageID::OnFailedToConnect), 0u);
}

TEST_F(NetworkNat, AServerWhoseFacilitatorDropsItConnectsAgainAtOnce)
{
    StartServerWithNat();
    const SystemAddress serverSeen = Loopback(GetServerPort());
    facilitator.GetPeer().CloseConnection(serverSeen, true, 0);
    // Waiting for the log line first matters: right after the close, the server may still count
    // the old link as connected, and the wait below would pass without a reconnect.
    ASSERT_TRUE(UpdateUntil([&] { return log.Contains("Connection lost to NAT facilitator, reconnecting."); }));
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPeer().IsConnected(Loopback(facilitator.GetPort())); }));
    EXPECT_TRUE(server.IsServer());
    // The facilitator is linked but is no player, so its loss must not be handled as that of an
    // unknown client.
    EXPECT_FALSE(log.Contains("A client which was not in the connected player list disconnected"));
}

TEST_F(NetworkNat, ChangingTheFacilitatorMovesAConnectedServerToTheNewOne)
{
    Facilitator second;
    // The second facilitator needs polling of its own, since the fixture polls just its own one.
    alsoEachRound.push_back([&] { second.Poll(); });
    StartServerWithNat();
    server.ChangeFacilitator(Loopback(second.GetPort()));
    ASSERT_TRUE(UpdateUntil([&] { return server.GetPeer().IsConnected(Loopback(second.GetPort())); }));
    EXPECT_FALSE(server.GetPeer().IsConnected(Loopback(facilitator.GetPort())));
    // Extra rounds give a mistaken reconnect to the old facilitator the time to show.
    UpdateForAWhile();
    // The end of the old link is expected, not a lost facilitator to connect to again.
    EXPECT_FALSE(server.GetPeer().IsConnected(Loopback(facilitator.GetPort())));
    EXPECT_FALSE(log.Contains("Internal problem connecting to new facilitator address"));

    // A server that had no facilitator link gets none.
    Facilitator third;
    // NAT is switched off before the restart, so this server runs without a facilitator link that
    // could be moved.
    server.SetUseNat(false);
    server.InitializeServer(4, 0);
    server.ChangeFacilitator(Loopback(third.GetPort()));
    UpdateForAWhile();
    EXPECT_FALSE(server.GetPeer().IsConnected(Loopback(third.GetPort())));
}

TEST_F(NetworkNat, WithoutAnAddressNothingIsAskedOfAFacilitator)
{
    client.SetUseNat(true);
    // Fails at once with a return code, before anything is sent, so no OnFailedToConnect has to be
    // awaited.
    EXPECT_EQ(client.Connect("127.0.0.1", 9, 0, ""), -2);
    EXPECT_TRUE(log.Contains("Cannot resolve facilitator address, make sure you are connected to the internet before "
                             "connecting to a server with NAT punchthrough enabled"));
    EXPECT_EQ(client.GetFacilitatorIP(), "0.0.0.0");
    EXPECT_EQ(client.GetFacilitatorPort(), 50001);
}

// Adds the peer that a connection test contacts. The tester is linked to the facilitator as well,
// because a punchthrough test needs an introduction between the two.
class NetworkConnectionTest : public NetworkNat {
protected:
    NetworkConnectionTest()
    {
        alsoEachRound.push_back([this] { tester.Poll(); });
    }

    /// The server's manager runs the tests against the peers' tester.
    void UseTester(NetworkManager& manager)
    {
        manager.SetFacilitatorIP("127.0.0.1");
        manager.SetFacilitatorPort(facilitator.GetPort());
        manager.SetConnectionTesterAddress(Loopback(tester.GetPort()));
        // A punchthrough started before the tester is linked would fail for lack of a target, and
        // look like a result about the machine.
        ASSERT_TRUE(UpdateUntil([&] { return tester.IsConnectedToFacilitator(); }));
    }

    /// Polls with `TestConnection` as a script would, until it answers something other than -1.
    int32_t AwaitResult(bool forceNat = false)
    {
        int32_t status = -1;
        // The wait's own result is not used: if it runs out, the status is still -1 and the
        // caller's comparison fails.
        UpdateUntil([&] {
            status = server.TestConnection(forceNat, false);
            return status != ToUnderlying(Status::Undetermined);
        });
        return status;
    }

    // Takes the port of a facilitator that already exists, since the base class's members are
    // built first.
    ConnectionTesterPeer tester{facilitator.GetPort()};
};

TEST_F(NetworkConnectionTest, APublicMachineLearnsWhetherItsServerCanBeReached)
{
    const ReplacedAddresses addresses(kPublicMachine);
    UseTester(server);
    // Without a server the answer is known after one frame.
    EXPECT_EQ(server.TestConnection(false, false), -1);
    // A single update by hand is enough, as no peer has to be contacted when there is no server to
    // reach.
    server.NetworkUpdate();
    EXPECT_EQ(server.TestConnection(false, false), ToUnderlying(Status::PublicAddressNoServer));
    EXPECT_EQ(server.TestConnection(false, false), ToUnderlying(Status::PublicAddressNoServer)) << "kept";

    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    // The second argument asks for a new test. Without it the finished answer from above would
    // come back, although a server runs now.
    EXPECT_EQ(server.TestConnection(false, true), -1);
    EXPECT_EQ(AwaitResult(), ToUnderlying(Status::PublicAddressReachable));
    EXPECT_EQ(tester.CountReached(), 1u);
    // The test opens a peer of its own and must shut it down once the answer is known.
    EXPECT_FALSE(server.GetConnectionTester()->GetPeer().IsActive());
    UpdateForAWhile();
    EXPECT_EQ(server.GetPlayerCount(), 0) << "the tester is no player";

    tester.SetBlocked(true);
    EXPECT_EQ(server.TestConnection(false, true), -1);
    EXPECT_EQ(AwaitResult(), ToUnderlying(Status::PublicAddressPortBlocked));
}

TEST_F(NetworkConnectionTest, APrivateMachineLearnsWhetherPunchthroughWorks)
{
    const ReplacedAddresses addresses(kPrivateMachine);
    UseTester(server);
    // No NAT is forced here: a machine with just private addresses takes the punchthrough path by
    // itself.
    EXPECT_EQ(server.TestConnection(false, false), -1);
    EXPECT_EQ(AwaitResult(), ToUnderlying(Status::PrivateAddressPunchthrough));

    facilitator.SetMode(Facilitator::Mode::FailPunch);
    EXPECT_EQ(server.TestConnection(false, true), -1);
    EXPECT_EQ(AwaitResult(), ToUnderlying(Status::PrivateAddressNoPunchthrough));
}

TEST_F(NetworkConnectionTest, ATestThatCannotReachItsTesterEndsInAnError)
{
    const ReplacedAddresses addresses(kPublicMachine);
    UseTester(server);
    ASSERT_EQ(server.InitializeServer(4, 0), 0);
    // Directly, towards a port where no tester listens: the tester peer's connect fails.
    server.SetConnectionTesterAddress(Loopback(9));
    // Limits how long the test's own peer tries the dead port, so that the failure comes within
    // the wait.
    server.GetConnectionTester()->GetPeer().SetTimeoutTime(500);
    EXPECT_EQ(server.TestConnection(false, true), -1);
    EXPECT_EQ(AwaitResult(), ToUnderlying(Status::Error));
    EXPECT_EQ(server.GetConnectionTester()->GetPhase(), ConnectionTester::Phase::Idle);
    EXPECT_FALSE(server.GetConnectionTester()->GetPeer().IsActive());

    // Forced to punch through, towards an address that no tester holds. A new address forgets the error.
    server.SetConnectionTesterAddress(Loopback(9));
    EXPECT_EQ(server.TestConnection(true, true), -1);
    // The flag is passed on every poll, so that the repeated calls go on asking for the same kind
    // of test.
    EXPECT_EQ(AwaitResult(true), ToUnderlying(Status::Error));
    // An error is not kept: the next call asks again, and waits out the ten seconds.
    EXPECT_EQ(server.TestConnection(true, false), ToUnderlying(Status::Error));
}

TEST_F(NetworkConnectionTest, AfterAnErrorANewTestWaitsTenSecondsAndARunningTestGivesUpAfterTen)
{
    const ReplacedAddresses addresses(kPrivateMachine);
    int64_t now = 1000;
    // A tester apart from the server's own, with a clock the test moves by hand, so the ten-second
    // limits can be crossed without waiting. Nothing else updates it, so the test calls Update
    // itself.
    ConnectionTester connectionTester(server, Loopback(9), [&] { return now; });
    server.SetFacilitatorIP("127.0.0.1");
    server.SetFacilitatorPort(facilitator.GetPort());
    EXPECT_EQ(connectionTester.Run(false), Status::Undetermined);
    ASSERT_TRUE(UpdateUntil([&] { return connectionTester.Update() == Status::Error; }));
    EXPECT_EQ(connectionTester.GetPhase(), ConnectionTester::Phase::Idle);

    // The error came at 1000. At 1010 exactly ten seconds have passed, which is still too soon; at
    // 1011 a new test starts.
    now += 10;
    EXPECT_EQ(connectionTester.Run(false), Status::Error);
    now += 1;
    EXPECT_EQ(connectionTester.Run(false), Status::Undetermined);
    EXPECT_EQ(connectionTester.GetPhase(), ConnectionTester::Phase::Punchthrough);

    // The held introduction gets no answer, so the running test can end in no other way than by
    // its time limit.
    facilitator.SetMode(Facilitator::Mode::Hold);
    connectionTester.SetAddress(Loopback(tester.GetPort()));
    EXPECT_EQ(connectionTester.Run(false), Status::Undetermined);
    // The test started at 1011 and the clock now reads 1022: 11 seconds is past the limit of ten.
    now += 11;
    EXPECT_EQ(connectionTester.Update(), Status::Error);
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    EXPECT_EQ(connectionTester.GetStatus(), Status::Undetermined) << "a time-out keeps the status";
    // This differs from the failed connect above: the time-out left no error status behind, so the
    // waiting period does not apply.
    EXPECT_EQ(connectionTester.Run(false), Status::Undetermined) << "and a new test may start at once";
}

TEST_F(NetworkConnectionTest, QuitForgetsTheFacilitatorTheTesterAndWhatTheTestsFound)
{
    const ReplacedAddresses addresses(kPublicMachine);
    UseTester(server);
    // Set to a value other than the default, so that the reset after the quit can be seen.
    server.SetUseNat(true);
    server.TestConnection(false, false);
    server.NetworkUpdate();
    ASSERT_EQ(server.TestConnection(false, false), ToUnderlying(Status::PublicAddressNoServer));

    GetManager<InputManager>().SetShouldQuit(true);
    server.NetworkOnApplicationQuit();
    GetManager<InputManager>().SetShouldQuit(false);
    // An update after the quit must not bring back the earlier result or restart a test.
    server.NetworkUpdate();
    EXPECT_FALSE(server.GetUseNat());
    // The addresses are cleared while the ports return to their defaults, so a later use must set
    // an address again.
    EXPECT_EQ(server.GetFacilitatorAddress(false), (SystemAddress{0, 50001}));
    EXPECT_EQ(server.GetConnectionTesterAddress(), (SystemAddress{0, 10735}));
    EXPECT_EQ(server.GetConnectionTester()->GetStatus(), Status::Undetermined);
}

} // namespace
} // namespace Vorna

using System;
using System.Collections;
using VornaEngine;

/// Tests this machine's connection against the testers on `testerPort` (whose facilitator on `facilitatorPort`
/// introduces) and `failingTesterPort` (whose facilitator on `failingFacilitatorPort` lets no punch through), then
/// joins `NatServer` on `port` through the first facilitator, after a join that it cannot introduce.
public class NatClient : NetworkGameTest {
    public int facilitatorPort;
    public int failingFacilitatorPort;
    public int testerPort;
    public int failingTesterPort;

    void UseServices(int facilitator, int tester)
    {
        Network.natFacilitatorIP = "127.0.0.1";
        Network.natFacilitatorPort = facilitator;
        Network.connectionTesterIP = "127.0.0.1";
        Network.connectionTesterPort = tester;
    }

    /// Polls as a game would, each frame, until the test has an answer.
    IEnumerable Await(ConnectionTesterStatus expected)
    {
        Assert.Equal(ConnectionTesterStatus.Undetermined, Network.TestConnectionNAT());
        ConnectionTesterStatus status = ConnectionTesterStatus.Undetermined;
        foreach (object frame in Until(() => (status = Network.TestConnection()) != ConnectionTesterStatus.Undetermined,
                                       "the connection test"))
            yield return frame;
        Assert.Equal(expected, status);
    }

    public IEnumerator LearnsThatPunchthroughWorksThroughTheFirstFacilitator()
    {
        UseServices(facilitatorPort, testerPort);
        Assert.Equal(testerPort, Network.connectionTesterPort);
        foreach (object frame in Await(ConnectionTesterStatus.PrivateAddressPunchthrough))
            yield return frame;
        Assert.Equal(ConnectionTesterStatus.PrivateAddressPunchthrough, Network.TestConnection());
    }

    public IEnumerator LearnsThatItDoesNotThroughTheSecond()
    {
        UseServices(failingFacilitatorPort, failingTesterPort);
        foreach (object frame in Await(ConnectionTesterStatus.PrivateAddressNoPunchthrough))
            yield return frame;
    }

    public IEnumerator HearsOfAnErrorAndTestsAgainOnlyLater()
    {
        // The facilitator knows no tester there.
        UseServices(facilitatorPort, failingTesterPort);
        foreach (object frame in Await(ConnectionTesterStatus.Error))
            yield return frame;
        Assert.Equal(ConnectionTesterStatus.Error, Network.TestConnectionNAT());
    }

    public IEnumerator FailsToJoinWhatTheFacilitatorDoesNotKnow()
    {
        ExpectLog("not connected to NAT facilitator");
        Network.useNat = true;
        UseServices(facilitatorPort, testerPort);
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", failingTesterPort));
        foreach (object frame in Until(() => m_Failure != NetworkConnectionError.NoError, "the failure"))
            yield return frame;
        Assert.Equal(NetworkConnectionError.NATTargetNotConnected, m_Failure);
    }

    public IEnumerator JoinsTheServerThroughTheFacilitator()
    {
        foreach (object frame in Join())
            yield return frame;
        Assert.That(Network.isClient);
        Assert.Equal("1", Network.player.ToString());
        Assert.Equal(port, Network.connections[0].port);
        Network.Disconnect();
    }
}

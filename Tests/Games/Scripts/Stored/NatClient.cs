using System;
using System.Collections;
using VornaEngine;

/// Tests this machine's connection against the testers on `testerPort` (whose facilitator on `facilitatorPort`
/// introduces) and `failingTesterPort` (whose facilitator on `failingFacilitatorPort` lets no punch through), then
/// joins `NatServer` on `port` through the first facilitator, after a join that it cannot introduce.
public class NatClient : GameTest {
    public int port;
    public int facilitatorPort;
    public int failingFacilitatorPort;
    public int testerPort;
    public int failingTesterPort;

    const float Patience = 20;
    bool m_Connected;
    NetworkConnectionError m_Failure;

    void UseServices(int facilitator, int tester)
    {
        Network.natFacilitatorIP = "127.0.0.1";
        Network.natFacilitatorPort = facilitator;
        Network.connectionTesterIP = "127.0.0.1";
        Network.connectionTesterPort = tester;
    }

    /// Polls as a game would, each frame, until the test has an answer.
    IEnumerator Await(ConnectionTesterStatus expected)
    {
        Assert.Equal(ConnectionTesterStatus.Undetermined, Network.TestConnectionNAT());
        float start = Time.realtimeSinceStartup;
        ConnectionTesterStatus status;
        while ((status = Network.TestConnection()) == ConnectionTesterStatus.Undetermined) {
            if (Time.realtimeSinceStartup - start > Patience)
                throw new Exception("Waited in vain for the connection test");
            yield return null;
        }
        Assert.Equal(expected, status);
    }

    public IEnumerator LearnsThatPunchthroughWorksThroughTheFirstFacilitator()
    {
        UseServices(facilitatorPort, testerPort);
        Assert.Equal(testerPort, Network.connectionTesterPort);
        yield return StartCoroutine(Await(ConnectionTesterStatus.PrivateAddressPunchthrough));
        Assert.Equal(ConnectionTesterStatus.PrivateAddressPunchthrough, Network.TestConnection());
    }

    public IEnumerator LearnsThatItDoesNotThroughTheSecond()
    {
        UseServices(failingFacilitatorPort, failingTesterPort);
        yield return StartCoroutine(Await(ConnectionTesterStatus.PrivateAddressNoPunchthrough));
    }

    public IEnumerator HearsOfAnErrorAndTestsAgainOnlyLater()
    {
        // The facilitator knows no tester there.
        UseServices(facilitatorPort, failingTesterPort);
        yield return StartCoroutine(Await(ConnectionTesterStatus.Error));
        Assert.Equal(ConnectionTesterStatus.Error, Network.TestConnectionNAT());
    }

    public IEnumerator FailsToJoinWhatTheFacilitatorDoesNotKnow()
    {
        ExpectLog("not connected to NAT facilitator");
        Network.useNat = true;
        UseServices(facilitatorPort, testerPort);
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", failingTesterPort));
        yield return StartCoroutine(Until(() => m_Failure != NetworkConnectionError.NoError, "the failure"));
        Assert.Equal(NetworkConnectionError.NATTargetNotConnected, m_Failure);
    }

    public IEnumerator JoinsTheServerThroughTheFacilitator()
    {
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
        yield return StartCoroutine(Until(() => m_Connected, "the connection"));
        Assert.That(Network.isClient);
        Assert.Equal("1", Network.player.ToString());
        Assert.Equal(port, Network.connections[0].port);
        Network.Disconnect();
    }

    IEnumerator Until(Func<bool> condition, string what)
    {
        float start = Time.realtimeSinceStartup;
        while (!condition()) {
            if (Time.realtimeSinceStartup - start > Patience)
                throw new Exception("Waited in vain for " + what);
            yield return null;
        }
    }

    void OnConnectedToServer() { m_Connected = true; }
    void OnFailedToConnect(NetworkConnectionError error) { m_Failure = error; }
}

using System;
using System.Collections;
using VornaEngine;

/// Joins the game of `NetworkEndsServer` on `port`, and stays through the server's stall until the server disconnects.
/// Then joins the game of `NetworkDyingServer` on `dyingPort`, which the test kills.
public class NetworkEndsClient : GameTest {
    public int port;
    public int dyingPort;

    const float Patience = 40;
    bool m_Connected;
    bool m_Ended;
    NetworkDisconnection m_Disconnection;
    int m_Last;
    bool m_LastCameFirst;

    public IEnumerator ConnectsToTheServer()
    {
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
        float start = Time.realtimeSinceStartup;
        while (!m_Connected && Waiting(start, "the connection"))
            yield return null;
    }

    public IEnumerator GetsTheCallSentJustBeforeTheServerDisconnectedAndThenTheReason()
    {
        float start = Time.realtimeSinceStartup;
        while (!m_Ended && Waiting(start, "the server to disconnect"))
            yield return null;
        Assert.Equal(42, m_Last);
        Assert.That(m_LastCameFirst, "The call came after the link ended");
        Assert.Equal(NetworkDisconnection.Disconnected, m_Disconnection);
        Assert.Equal(NetworkPeerType.Disconnected, Network.peerType);
    }

    public IEnumerator JoinsAServerThatWillDie()
    {
        m_Connected = false;
        m_Ended = false;
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", dyingPort));
        float start = Time.realtimeSinceStartup;
        while (!m_Connected && Waiting(start, "the second connection"))
            yield return null;
    }

    public IEnumerator LosesTheServerThatDied()
    {
        float start = Time.realtimeSinceStartup;
        while (!m_Ended && Waiting(start, "the dead server to be lost"))
            yield return null;
        Assert.Equal(NetworkDisconnection.LostConnection, m_Disconnection);
    }

    bool Waiting(float start, string what)
    {
        if (Time.realtimeSinceStartup - start > Patience)
            throw new Exception("Waited in vain for " + what);
        return true;
    }

    void OnConnectedToServer() { m_Connected = true; }

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        m_Disconnection = reason;
        m_Ended = true;
    }

    [RPC]
    void Last(int value)
    {
        m_Last = value;
        m_LastCameFirst = !m_Ended;
    }
}

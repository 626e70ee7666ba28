using System;
using System.Collections;
using System.Threading;
using VornaEngine;

/// Joins the game of `NetworkEndsServer` on `port`, and stays through the server's stall and through one of its own,
/// until the server disconnects. Then joins the game of `NetworkDyingServer` on `dyingPort`, which the test kills.
public class NetworkEndsClient : NetworkGameTest {
    public int dyingPort;

    // Longer than the 10 seconds after which a silent link counts as lost.
    const int StallMilliseconds = 12000;
    bool m_Ended;
    bool m_StallAsked;
    NetworkDisconnection m_Disconnection;
    int m_Last;
    bool m_LastCameFirst;

    // The server's stall comes first.
    protected override float Patience => 40;

    public IEnumerator ConnectsToTheServer()
    {
        foreach (object frame in Join())
            yield return frame;
    }

    public IEnumerator KeepsTheServerThroughAStallPastTheTimeOut()
    {
        foreach (object frame in Until(() => m_StallAsked, "the server to ask for a stall"))
            yield return frame;
        Thread.Sleep(StallMilliseconds);
        yield return new WaitForSeconds(1);
        Assert.That(!m_Ended, "The server was lost while the main thread stalled");
        Assert.Equal(NetworkPeerType.Client, Network.peerType);
        Assert.Equal(1, Network.connections.Length);
        networkView.RPC("Stalled", RPCMode.Server);
    }

    public IEnumerator GetsTheCallSentJustBeforeTheServerDisconnectedAndThenTheReason()
    {
        foreach (object frame in Until(() => m_Ended, "the server to disconnect"))
            yield return frame;
        Assert.Equal(42, m_Last);
        Assert.That(m_LastCameFirst, "The call came after the link ended");
        Assert.Equal(NetworkDisconnection.Disconnected, m_Disconnection);
        Assert.Equal(NetworkPeerType.Disconnected, Network.peerType);
    }

    public IEnumerator JoinsAServerThatWillDie()
    {
        m_Ended = false;
        port = dyingPort;
        foreach (object frame in Join())
            yield return frame;
    }

    public IEnumerator LosesTheServerThatDied()
    {
        foreach (object frame in Until(() => m_Ended, "the dead server to be lost"))
            yield return frame;
        Assert.Equal(NetworkDisconnection.LostConnection, m_Disconnection);
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        m_Disconnection = reason;
        m_Ended = true;
    }

    [RPC]
    void Stall() { m_StallAsked = true; }

    [RPC]
    void Stalled() {}

    [RPC]
    void Last(int value)
    {
        m_Last = value;
        m_LastCameFirst = !m_Ended;
    }
}

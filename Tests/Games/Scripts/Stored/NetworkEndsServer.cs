using System;
using System.Collections;
using System.Threading;
using VornaEngine;

/// Hosts, on `port`, a game for one player, which `NetworkEndsClient` joins and `NetworkRefusedClient` finds full.
/// Its main thread then stalls past the links' time-out, and it disconnects right after sending one more call.
public class NetworkEndsServer : GameTest {
    public int port;

    const float Patience = 20;
    // Longer than the 10 seconds after which a silent link counts as lost.
    const int StallMilliseconds = 12000;
    bool m_Joined;
    bool m_Left;

    public void StartsAServerForOnePlayer() =>
        Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(1, port));

    public IEnumerator HearsThePlayerJoin()
    {
        float start = Time.realtimeSinceStartup;
        while (!m_Joined && Waiting(start, "the player"))
            yield return null;
    }

    public IEnumerator KeepsThePlayerThroughAStallPastTheTimeOut()
    {
        Thread.Sleep(StallMilliseconds);
        yield return new WaitForSeconds(1);
        Assert.That(!m_Left, "The player was lost while the main thread stalled");
        Assert.Equal(1, Network.connections.Length);
    }

    public void SendsACallJustBeforeItDisconnects()
    {
        networkView.RPC("Last", RPCMode.Others, 42);
        Network.Disconnect(200);
        Assert.Equal(NetworkPeerType.Disconnected, Network.peerType);
    }

    bool Waiting(float start, string what)
    {
        if (Time.realtimeSinceStartup - start > Patience)
            throw new Exception("Waited in vain for " + what);
        return true;
    }

    void OnPlayerConnected(NetworkPlayer player) { m_Joined = true; }
    void OnPlayerDisconnected(NetworkPlayer player) { m_Left = true; }

    [RPC]
    void Last(int value) {}
}

using System;
using System.Collections;
using System.Threading;
using VornaEngine;

/// Hosts, on `port`, a game for one player, which `NetworkEndsClient` joins and `NetworkRefusedClient` finds full.
/// Its main thread then stalls past the links' time-out, and so does its player's after it; it disconnects right after
/// sending one more call.
public class NetworkEndsServer : NetworkGameTest {
    // Longer than the 10 seconds after which a silent link counts as lost.
    const int StallMilliseconds = 12000;
    bool m_Joined;
    bool m_Left;
    bool m_PlayerStalled;

    // One wait lasts the player's stall.
    protected override float Patience => 40;

    public void StartsAServerForOnePlayer() =>
        Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(1, port));

    public IEnumerator HearsThePlayerJoin()
    {
        foreach (object frame in Until(() => m_Joined, "the player"))
            yield return frame;
    }

    public IEnumerator KeepsThePlayerThroughAStallPastTheTimeOut()
    {
        Thread.Sleep(StallMilliseconds);
        yield return new WaitForSeconds(1);
        Assert.That(!m_Left, "The player was lost while the main thread stalled");
        Assert.Equal(1, Network.connections.Length);
    }

    public IEnumerator KeepsThePlayerThroughItsOwnStall()
    {
        networkView.RPC("Stall", RPCMode.Others);
        foreach (object frame in Until(() => m_PlayerStalled, "the player's stall"))
            yield return frame;
        Assert.That(!m_Left, "The player was lost while its main thread stalled");
        Assert.Equal(1, Network.connections.Length);
    }

    public void SendsACallJustBeforeItDisconnects()
    {
        networkView.RPC("Last", RPCMode.Others, 42);
        Network.Disconnect(200);
        Assert.Equal(NetworkPeerType.Disconnected, Network.peerType);
    }

    void OnPlayerConnected(NetworkPlayer player) { m_Joined = true; }
    void OnPlayerDisconnected(NetworkPlayer player) { m_Left = true; }

    [RPC]
    void Stall() {}

    [RPC]
    void Stalled() { m_PlayerStalled = true; }

    [RPC]
    void Last(int value) {}
}

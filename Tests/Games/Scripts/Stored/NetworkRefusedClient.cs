using System;
using System.Collections;
using VornaEngine;

/// Tries to join the full game of `NetworkEndsServer` on `port`.
public class NetworkRefusedClient : NetworkGameTest {
    public IEnumerator IsRefusedByAFullServer()
    {
        ExpectLog("The system we attempted to connect to is not accepting new connections.");
        foreach (object frame in FailToJoin())
            yield return frame;
        Assert.Equal(NetworkConnectionError.TooManyConnectedPlayers, m_Failure);
        Assert.Equal(NetworkPeerType.Disconnected, Network.peerType);
    }

    protected override void OnConnectedToServer() { throw new Exception("A full server let a player in"); }
}

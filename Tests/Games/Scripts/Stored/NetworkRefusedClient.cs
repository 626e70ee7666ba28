using System;
using System.Collections;
using VornaEngine;

/// Tries to join the full game of `NetworkEndsServer` on `port`.
public class NetworkRefusedClient : GameTest {
    public int port;

    const float Patience = 20;
    NetworkConnectionError m_Failure;

    public IEnumerator IsRefusedByAFullServer()
    {
        ExpectLog("The system we attempted to connect to is not accepting new connections.");
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
        float start = Time.realtimeSinceStartup;
        while (m_Failure == NetworkConnectionError.NoError) {
            if (Time.realtimeSinceStartup - start > Patience)
                throw new Exception("Waited in vain for the refusal");
            yield return null;
        }
        Assert.Equal(NetworkConnectionError.TooManyConnectedPlayers, m_Failure);
        Assert.Equal(NetworkPeerType.Disconnected, Network.peerType);
    }

    void OnConnectedToServer() { throw new Exception("A full server let a player in"); }
    void OnFailedToConnect(NetworkConnectionError error) { m_Failure = error; }
}

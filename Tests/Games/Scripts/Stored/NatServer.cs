using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port`, a game that `NatClient` joins through the NAT facilitator on `facilitatorPort`.
public class NatServer : GameTest {
    public int port;
    public int facilitatorPort;

    const float Patience = 20;
    bool m_ClientJoined;
    bool m_ClientLeft;

    public void StartsAServerWithNat()
    {
        Network.useNat = true;
        Network.natFacilitatorIP = "127.0.0.1";
        Network.natFacilitatorPort = facilitatorPort;
        Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(4, port));
        Assert.That(Network.isServer);
        Assert.Equal("127.0.0.1", Network.natFacilitatorIP);
        Assert.Equal(facilitatorPort, Network.natFacilitatorPort);
    }

    public IEnumerator HearsTheClientJoin()
    {
        float start = Time.realtimeSinceStartup;
        while (!m_ClientJoined) {
            if (Time.realtimeSinceStartup - start > Patience)
                throw new Exception("Waited in vain for the client");
            yield return null;
        }
        Assert.Equal(1, Network.connections.Length);
    }

    // Quitting at once would close the link before the client has looked at it.
    public IEnumerator StaysUntilTheClientLeaves()
    {
        float start = Time.realtimeSinceStartup;
        while (!m_ClientLeft) {
            if (Time.realtimeSinceStartup - start > Patience)
                throw new Exception("Waited in vain for the client to leave");
            yield return null;
        }
        Network.Disconnect();
    }

    void OnPlayerConnected(NetworkPlayer player) { m_ClientJoined = true; }
    void OnPlayerDisconnected(NetworkPlayer player) { m_ClientLeft = true; }
}

using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port`, a game that `NatClient` joins through the NAT facilitator on `facilitatorPort`.
public class NatServer : NetworkGameTest {
    public int facilitatorPort;

    bool m_ClientJoined;
    bool m_ClientLeft;
    int m_ConnectionsOnJoin;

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
        foreach (object frame in Until(() => m_ClientJoined, "the client"))
            yield return frame;
        // Counted as the client joins: it may have looked at its link and left again before this step resumes.
        Assert.Equal(1, m_ConnectionsOnJoin);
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

    void OnPlayerConnected(NetworkPlayer player)
    {
        m_ConnectionsOnJoin = Network.connections.Length;
        m_ClientJoined = true;
    }
    void OnPlayerDisconnected(NetworkPlayer player) { m_ClientLeft = true; }
}

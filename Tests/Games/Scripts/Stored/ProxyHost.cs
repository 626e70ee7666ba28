using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port`, a game reached through the proxy on `proxyPort`, which relays it on `relayPort`. Before anyone
/// joins it buffers an RPC and instantiates `prefab`; the `ProxyGuest` behind the proxy joins first, the one that comes
/// in at the relay port once the first has taken back its buffered call. Both reach it only through the proxy.
public class ProxyHost : NetworkGameTest {
    public int proxyPort;
    public int relayPort;
    public GameObject prefab;

    // A player cut off is heard of once the proxy's link to it has timed out.
    const float LossPatience = 40;
    bool m_Initialized;
    NetworkPlayer m_PublicFace;
    int m_Stamped;
    bool m_StampsAreInOurClock = true;
    bool m_Removed;
    int m_Checked;
    int m_Left;

    public IEnumerator StartsBehindTheProxy()
    {
        Network.useProxy = true;
        Network.proxyIP = "127.0.0.1";
        Network.proxyPort = proxyPort;
        Network.proxyPassword = "relay secret";
        Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(4, port));
        foreach (object frame in Until(() => m_Initialized, "the relay port"))
            yield return frame;
        Assert.Equal("-2", m_PublicFace.ToString());
        Assert.Equal(relayPort, m_PublicFace.port);
        Assert.Equal("127.0.0.1", m_PublicFace.ipAddress);
        networkView.RPC("Crystal", RPCMode.AllBuffered, 3);
        Assert.That(Network.Instantiate(prefab, new Vector3(4, 5, 6), Quaternion.identity, 0) != null);
    }

    public IEnumerator HearsTheFirstGuestsCallsStateAndRemoval()
    {
        foreach (object frame in Until(() => m_Stamped == 1 && m_Removed && FindCrystalAt(new Vector3(7, 8, 9)),
                                       "the first guest's crystal, call and removal"))
            yield return frame;
        Assert.Equal(1, Network.connections.Length);
    }

    public IEnumerator LetsTheGuestsGoOnceBothHaveChecked()
    {
        foreach (object frame in Until(() => m_Checked >= 2 && m_Stamped >= 2, "both guests' checks"))
            yield return frame;
        Assert.That(m_StampsAreInOurClock, "A relayed call's time stamp is not in this player's clock");
        networkView.RPC("Finish", RPCMode.Others);
    }

    public IEnumerator HearsOneGuestLeaveAndTheOtherLost()
    {
        foreach (object frame in Until(() => m_Left >= 2, "both guests to go", LossPatience))
            yield return frame;
        Assert.Equal(0, Network.connections.Length);
        Network.Disconnect();
    }

    void OnServerInitialized(NetworkPlayer player)
    {
        m_PublicFace = player;
        m_Initialized = true;
    }

    void OnPlayerConnected(NetworkPlayer player) { networkView.RPC("Welcome", player); }
    void OnPlayerDisconnected(NetworkPlayer player) { ++m_Left; }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        int constant = 7;
        stream.Serialize(ref constant);
    }

    [RPC]
    void Stamped(NetworkMessageInfo info)
    {
        ++m_Stamped;
        m_StampsAreInOurClock &= info.timestamp <= Network.time + 0.001 && info.timestamp > Network.time - 1;
    }

    [RPC]
    void Removed() { m_Removed = true; }

    [RPC]
    void Checked() { ++m_Checked; }

    [RPC]
    void Crystal(int count) {}

    [RPC]
    void Here(string text) {}

    [RPC]
    void Welcome(NetworkMessageInfo info) {}

    [RPC]
    void Finish() {}
}

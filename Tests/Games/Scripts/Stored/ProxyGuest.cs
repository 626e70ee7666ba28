using System;
using System.Collections;
using VornaEngine;

/// Joins the game of `ProxyHost` through the proxy: with `behindProxy` it names the host's `port` to the proxy on
/// `proxyPort`, else it connects plainly to the host's `relayPort`. The guest behind the proxy instantiates `prefab`,
/// moves it and takes back a buffered call before the other joins, which then gets the crystal but not the call. Every
/// time stamp that arrives is in this player's clock, though the host and the proxy started earlier.
public class ProxyGuest : NetworkGameTest {
    public int proxyPort;
    public int relayPort;
    public int behindProxy;
    public GameObject prefab;

    int m_Crystals;
    bool m_Welcomed;
    bool m_Finished;
    string m_Here;
    int m_States;
    int m_State;
    bool m_StampsAreInOurClock = true;

    public IEnumerator JoinsThroughTheProxy()
    {
        if (behindProxy != 0) {
            Network.useProxy = true;
            Network.proxyIP = "127.0.0.1";
            Network.proxyPort = proxyPort;
            Network.proxyPassword = "relay secret";
            Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
        } else {
            Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", relayPort));
        }
        foreach (object frame in Until(() => m_Connected, "the connection"))
            yield return frame;
        Assert.That(Network.isClient);
    }

    public IEnumerator GetsTheBufferedCallTheInstantiatedCrystalAndTheHostsState()
    {
        foreach (object frame in
                 Until(() => m_Crystals == 3 && FindCrystalAt(new Vector3(4, 5, 6)) && m_Welcomed && m_States >= 1,
                       "what the host buffered, its welcome and its state"))
            yield return frame;
        Assert.Equal(7, m_State);
    }

    // The further grants come through the proxy.
    public IEnumerator AllocatesMoreViewIDsThanOneGrantHolds() { return AllocateMoreViewIDsThanOneGrantHolds(); }

    public IEnumerator InstantiatesAndMovesACrystalAndTakesBackACall()
    {
        if (behindProxy == 0) {
            // The other guest's crystal arrives from the host's buffer, where it already stands.
            foreach (object frame in Until(() => FindCrystalAt(new Vector3(7, 8, 9)), "the other guest's crystal"))
                yield return frame;
        } else {
            GameObject crystal = (GameObject)Network.Instantiate(prefab, new Vector3(1, 1, 1), Quaternion.identity, 1);
            Assert.That(crystal != null);
            yield return null;
            crystal.transform.position = new Vector3(7, 8, 9);
            networkView.RPC("Here", RPCMode.OthersBuffered, "taken back");
            // Only this guest's calls of group 0 go: the crystal's instantiation, in group 1, stays for later guests.
            Network.RemoveRPCs(Network.player, 0);
            networkView.RPC("Removed", RPCMode.Server);
        }
        networkView.RPC("Stamped", RPCMode.Server);
    }

    public IEnumerator AwaitsTheFinish()
    {
        networkView.RPC("Checked", RPCMode.Server);
        foreach (object frame in Until(() => m_Finished, "the host"))
            yield return frame;
        Assert.Equal(null, m_Here);
        Assert.That(m_StampsAreInOurClock, "A relayed time stamp is not in this player's clock");
    }

    public IEnumerator LeavesOrIsCutOff()
    {
        // The guest behind the proxy is killed here, so that the host hears of a lost player.
        while (behindProxy != 0)
            yield return null;
        Network.Disconnect();
    }

    void Stamp(NetworkMessageInfo info)
    {
        m_StampsAreInOurClock &= info.timestamp <= Network.time + 0.001 && info.timestamp > Network.time - 1;
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        stream.Serialize(ref m_State);
        ++m_States;
        Stamp(info);
    }

    [RPC]
    void Crystal(int count) { m_Crystals = count; }

    [RPC]
    void Here(string text) { m_Here = text; }

    [RPC]
    void Welcome(NetworkMessageInfo info)
    {
        m_Welcomed = true;
        Stamp(info);
    }

    [RPC]
    void Finish() { m_Finished = true; }

    [RPC]
    void Stamped() {}

    [RPC]
    void Removed() {}

    [RPC]
    void Checked() {}
}

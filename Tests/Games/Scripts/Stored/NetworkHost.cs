using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port` and with a password, the game that two `NetworkGuest`s join one after the other. It buffers an
/// RPC and instantiates `prefab` for both once the first has joined, and welcomes each guest as it joins. Its script
/// state never changes.
public class NetworkHost : NetworkGameTest {
    public GameObject prefab;

    int m_Checked;

    public void StartsWithAPassword()
    {
        Network.incomingPassword = "secret";
        Assert.Equal("secret", Network.incomingPassword);
        Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(2, port));
    }

    public IEnumerator BuffersForLaterGuestsOnceTheFirstHasJoined()
    {
        foreach (object frame in Until(() => Network.connections.Length >= 1, "the first guest"))
            yield return frame;
        networkView.RPC("Crystal", RPCMode.AllBuffered, 3);
        Assert.That(Network.Instantiate(prefab, new Vector3(4, 5, 6), Quaternion.identity, 0) != null);
    }

    public IEnumerator LetsTheGuestsGoOnceBothHaveChecked()
    {
        foreach (object frame in Until(() => m_Checked >= 2, "both guests' checks"))
            yield return frame;
        networkView.RPC("Finish", RPCMode.Others);
        foreach (object frame in Until(() => Network.connections.Length == 0, "the guests to leave"))
            yield return frame;
        Network.Disconnect();
    }

    void OnPlayerConnected(NetworkPlayer player) { networkView.RPC("Welcome", player); }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        int constant = 7;
        stream.Serialize(ref constant);
    }

    [RPC]
    void Checked() { ++m_Checked; }

    [RPC]
    void Crystal(int count) {}

    [RPC]
    void Here(NetworkPlayer player) {}

    [RPC]
    void Hello(string text) {}

    [RPC]
    void Finish() {}

    [RPC]
    void Welcome() {}
}

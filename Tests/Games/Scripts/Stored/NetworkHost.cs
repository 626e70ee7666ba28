using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port` and with a password, the game that two `NetworkGuest`s join one after the other. It buffers an
/// RPC and instantiates `prefab` for both once the first has joined.
public class NetworkHost : GameTest {
    public int port;
    public GameObject prefab;

    const float Patience = 20;
    int m_Checked;

    public void StartsWithAPassword()
    {
        Network.incomingPassword = "secret";
        Assert.Equal("secret", Network.incomingPassword);
        Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(2, port));
    }

    public IEnumerator BuffersForLaterGuestsOnceTheFirstHasJoined()
    {
        float start = Time.realtimeSinceStartup;
        while (Network.connections.Length < 1 && Waiting(start, "the first guest"))
            yield return null;
        networkView.RPC("Crystal", RPCMode.AllBuffered, 3);
        Assert.That(Network.Instantiate(prefab, new Vector3(4, 5, 6), Quaternion.identity, 0) != null);
    }

    public IEnumerator LetsTheGuestsGoOnceBothHaveChecked()
    {
        float start = Time.realtimeSinceStartup;
        while (m_Checked < 2 && Waiting(start, "both guests' checks"))
            yield return null;
        networkView.RPC("Finish", RPCMode.Others);
        while (Network.connections.Length > 0 && Waiting(start, "the guests to leave"))
            yield return null;
        Network.Disconnect();
    }

    bool Waiting(float start, string what)
    {
        if (Time.realtimeSinceStartup - start > Patience)
            throw new Exception("Waited in vain for " + what);
        return true;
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
}

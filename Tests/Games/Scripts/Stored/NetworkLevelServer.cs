using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port`, the game that `NetworkLevelClient` joins, in level "Second" under level prefix 1. Once the client
/// has joined it tells it to load that level and, in the same frame, calls its "Arrival" object there.
public class NetworkLevelServer : GameTest {
    public int port;

    const float Patience = 20;
    bool m_Joined;

    public IEnumerator LoadsTheSecondLevelUnderAPrefix()
    {
        Network.SetLevelPrefix(1);
        Application.LoadLevel("Second");
        yield return null;
        while (Application.isLoadingLevel)
            yield return null;
        Assert.That(GameObject.Find("Arrival") != null, "The second level has no arrival");
    }

    public void StartsAServer() => Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(4, port));

    public IEnumerator CallsTheClientsNewLevelBeforeItHasLoadedIt()
    {
        float start = Time.realtimeSinceStartup;
        while (!m_Joined && Waiting(start, "the client"))
            yield return null;
        networkView.RPC("Load", RPCMode.Others, 1);
        GameObject.Find("Arrival").networkView.RPC("Arrived", RPCMode.Others, 9);
    }

    public IEnumerator LetsTheClientGo()
    {
        float start = Time.realtimeSinceStartup;
        while (Network.connections.Length > 0 && Waiting(start, "the client to leave"))
            yield return null;
        Network.Disconnect();
    }

    bool Waiting(float start, string what)
    {
        if (Time.realtimeSinceStartup - start > Patience)
            throw new Exception("Waited in vain for " + what);
        return true;
    }

    void OnPlayerConnected(NetworkPlayer player) { m_Joined = true; }

    [RPC]
    void Load(int prefix) {}
}

public class Arrival : MonoBehaviour {
    [RPC]
    void Arrived(int value) {}
}

using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port`, the game that `NetworkLevelClient` joins, in level "Second" under level prefix 1. Once the client
/// has joined it tells it to load that level and, in the same frame, calls its "Arrival" object there.
public class NetworkLevelServer : NetworkGameTest {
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
        foreach (object frame in Until(() => m_Joined, "the client"))
            yield return frame;
        networkView.RPC("Load", RPCMode.Others, 1);
        GameObject.Find("Arrival").networkView.RPC("Arrived", RPCMode.Others, 9);
    }

    public IEnumerator LetsTheClientGo()
    {
        foreach (object frame in Until(() => Network.connections.Length == 0, "the client to leave"))
            yield return frame;
        Network.Disconnect();
    }

    void OnPlayerConnected(NetworkPlayer player) { m_Joined = true; }

    [RPC]
    void Load(int prefix) {}
}

public class Arrival : MonoBehaviour {
    [RPC]
    void Arrived(int value) {}
}

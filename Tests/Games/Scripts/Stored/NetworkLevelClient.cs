using System;
using System.Collections;
using VornaEngine;

/// Joins the game that `NetworkLevelServer` hosts on `port`. Told to load a level, it pauses the message queue, takes
/// the level prefix and loads the level, so that the calls sent meanwhile reach the views of the new level.
public class NetworkLevelClient : GameTest {
    public int port;

    const float Patience = 20;
    bool m_Connected;

    public IEnumerator ConnectsToTheServer()
    {
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
        float start = Time.realtimeSinceStartup;
        while (!m_Connected && Waiting(start, "the connection"))
            yield return null;
    }

    public IEnumerator GetsTheCallSentWhileItLoadedOnTheNewLevelsView()
    {
        float start = Time.realtimeSinceStartup;
        while (Arrival.s_Value == 0 && Waiting(start, "the call to the new level"))
            yield return null;
        Assert.Equal(9, Arrival.s_Value);
        Assert.That(Arrival.s_InSecondLevel, "The call arrived before the level had loaded");
        Network.Disconnect();
    }

    bool Waiting(float start, string what)
    {
        if (Time.realtimeSinceStartup - start > Patience)
            throw new Exception("Waited in vain for " + what);
        return true;
    }

    void OnConnectedToServer() { m_Connected = true; }

    [RPC]
    void Load(int prefix) { StartCoroutine(LoadUnderPrefix(prefix)); }

    IEnumerator LoadUnderPrefix(int prefix)
    {
        Network.isMessageQueueRunning = false;
        Network.SetLevelPrefix(prefix);
        Application.LoadLevel("Second");
        yield return null;
        while (Application.isLoadingLevel)
            yield return null;
        Network.isMessageQueueRunning = true;
    }
}

public class Arrival : MonoBehaviour {
    public static int s_Value;
    public static bool s_InSecondLevel;

    [RPC]
    void Arrived(int value)
    {
        s_Value = value;
        s_InSecondLevel = Application.loadedLevelName == "Second";
    }
}

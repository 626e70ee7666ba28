using System;
using System.Collections;
using VornaEngine;

/// Joins the game that `NetworkLevelServer` hosts on `port`. Told to load a level, it pauses the message queue, takes
/// the level prefix and loads the level, so that the calls sent meanwhile reach the views of the new level.
public class NetworkLevelClient : NetworkGameTest {
    public IEnumerator ConnectsToTheServer()
    {
        foreach (object frame in Join())
            yield return frame;
    }

    public IEnumerator GetsTheCallSentWhileItLoadedOnTheNewLevelsView()
    {
        foreach (object frame in Until(() => Arrival.s_Value != 0, "the call to the new level"))
            yield return frame;
        Assert.Equal(9, Arrival.s_Value);
        Assert.That(Arrival.s_InSecondLevel, "The call arrived before the level had loaded");
        Network.Disconnect();
    }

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

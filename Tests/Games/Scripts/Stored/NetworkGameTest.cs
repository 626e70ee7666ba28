using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// The base of a player in a networked game test: `port` is where the game's server listens on this machine. A wait
/// gives up, with an exception that fails the case, once `Patience` seconds have passed.
public abstract class NetworkGameTest : GameTest {
    public int port;

    protected bool m_Connected;
    protected NetworkConnectionError m_Failure;

    protected virtual float Patience => 20;

    /// Whether a network-instantiated crystal stands at the position.
    protected static bool FindCrystalAt(Vector3 position)
    {
        foreach (GameObject crystal in FindObjectsOfType(typeof(GameObject)))
            if (crystal.name == "Crystal(Clone)" && crystal.transform.position == position)
                return true;
        return false;
    }

    /// The frames until the condition holds. A case waits with `foreach (object frame in Until(...)) yield return
    /// frame;`, so that a wait in vain throws inside the case.
    protected IEnumerable Until(Func<bool> condition, string what) { return Until(condition, what, Patience); }

    /// As above, for a wait that may take longer than `Patience`.
    protected IEnumerable Until(Func<bool> condition, string what, float patience)
    {
        float start = Time.realtimeSinceStartup;
        while (!condition()) {
            if (Time.realtimeSinceStartup - start > patience)
                throw new Exception("Waited in vain for " + what);
            yield return null;
        }
    }

    /// Joins the game on `port`, up to "OnConnectedToServer".
    protected IEnumerable Join(string password = "")
    {
        m_Connected = false;
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port, password));
        return Until(() => m_Connected, "the connection");
    }

    /// Tries to join the game on `port`, up to "OnFailedToConnect".
    protected IEnumerable FailToJoin(string password = "")
    {
        m_Failure = NetworkConnectionError.NoError;
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port, password));
        return Until(() => m_Failure != NetworkConnectionError.NoError, "the refusal");
    }

    /// Takes 150 view ids of its own, more than the first grants hold, so that further grants must come from the
    /// server meanwhile. Batch mode runs many frames while a request travels, so the rounds are spaced in time.
    protected IEnumerator AllocateMoreViewIDsThanOneGrantHolds()
    {
        var ids = new HashSet<string>();
        for (int round = 0; round < 15; ++round) {
            for (int i = 0; i < 10; ++i) {
                NetworkViewID id = Network.AllocateViewID();
                Assert.That(id != NetworkViewID.unassigned, "An id was unassigned");
                Assert.That(id.isMine, "An id is not this player's");
                ids.Add(id.ToString());
            }
            yield return new WaitForSeconds(0.05f);
        }
        Assert.Equal(150, ids.Count);
    }

    protected virtual void OnConnectedToServer() { m_Connected = true; }
    protected virtual void OnFailedToConnect(NetworkConnectionError error) { m_Failure = error; }
}

using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// Joins the game of `NetworkHost` on `port`. The first guest announces itself with a buffered RPC; the late one finds
/// it so and sends it a greeting, which the server passes on, since the guests are not connected to each other.
public class NetworkGuest : GameTest {
    public int port;
    public int late;

    const float Patience = 20;
    NetworkConnectionError m_Failure;
    bool m_Connected;
    int m_Crystals;
    bool m_HasOther;
    NetworkPlayer m_Other;
    string m_Greeting;
    bool m_Finished;

    public IEnumerator IsRefusedWithAWrongPassword()
    {
        ExpectLog("The remote system is using a password and has refused our connection");
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port, "wrong"));
        float start = Time.realtimeSinceStartup;
        while (m_Failure == NetworkConnectionError.NoError && Waiting(start, "the refusal"))
            yield return null;
        Assert.Equal(NetworkConnectionError.InvalidPassword, m_Failure);
    }

    public IEnumerator JoinsWithThePassword()
    {
        Assert.Equal(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port, "secret"));
        float start = Time.realtimeSinceStartup;
        while (!m_Connected && Waiting(start, "the connection"))
            yield return null;
        if (late == 0)
            networkView.RPC("Here", RPCMode.OthersBuffered, Network.player);
    }

    public IEnumerator GetsTheBufferedRPCAndTheInstantiatedObject()
    {
        float start = Time.realtimeSinceStartup;
        while ((m_Crystals != 3 || GameObject.Find("Crystal(Clone)") == null) && Waiting(start, "the buffered calls"))
            yield return null;
        Assert.Equal(new Vector3(4, 5, 6), GameObject.Find("Crystal(Clone)").transform.position);
    }

    public IEnumerator AllocatesMoreViewIDsThanOneGrantHolds()
    {
        // Batch mode runs many frames while a request for more ids travels, so the rounds are spaced in time.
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

    public IEnumerator GreetsTheOtherGuestThroughTheServer()
    {
        float start = Time.realtimeSinceStartup;
        if (late != 0) {
            while (!m_HasOther && Waiting(start, "the first guest's buffered call"))
                yield return null;
            networkView.RPC("Hello", m_Other, "from the late guest");
        } else {
            while (m_Greeting == null && Waiting(start, "the late guest's greeting"))
                yield return null;
            Assert.Equal("from the late guest", m_Greeting);
        }
    }

    public IEnumerator LeavesOnceTheHostIsDone()
    {
        networkView.RPC("Checked", RPCMode.Server);
        float start = Time.realtimeSinceStartup;
        while (!m_Finished && Waiting(start, "the host"))
            yield return null;
        Network.Disconnect();
    }

    bool Waiting(float start, string what)
    {
        if (Time.realtimeSinceStartup - start > Patience)
            throw new Exception("Waited in vain for " + what);
        return true;
    }

    void OnFailedToConnect(NetworkConnectionError error) { m_Failure = error; }
    void OnConnectedToServer() { m_Connected = true; }

    [RPC]
    void Checked() {}

    [RPC]
    void Crystal(int count) { m_Crystals = count; }

    // The server replays what it buffered as its own, so the guest names itself.
    [RPC]
    void Here(NetworkPlayer player)
    {
        m_Other = player;
        m_HasOther = true;
    }

    [RPC]
    void Hello(string text) { m_Greeting = text; }

    [RPC]
    void Finish() { m_Finished = true; }
}

using System;
using System.Collections;
using VornaEngine;

/// Joins the game of `NetworkHost` on `port`. The first guest announces itself with a buffered RPC; the late one finds
/// it so and sends it a greeting, which the server passes on, since the guests are not connected to each other. The late
/// one gets what the server buffered before the server's welcome, and each gets the host's unchanging state once.
public class NetworkGuest : NetworkGameTest {
    public int late;

    int m_Crystals;
    bool m_HasOther;
    NetworkPlayer m_Other;
    string m_Greeting;
    bool m_Finished;
    bool m_Welcomed;
    bool m_BufferedCameFirst;
    int m_States;
    int m_State;

    public IEnumerator IsRefusedWithAWrongPassword()
    {
        ExpectLog("The remote system is using a password and has refused our connection");
        foreach (object frame in FailToJoin("wrong"))
            yield return frame;
        Assert.Equal(NetworkConnectionError.InvalidPassword, m_Failure);
    }

    public IEnumerator JoinsWithThePassword()
    {
        foreach (object frame in Join("secret"))
            yield return frame;
        if (late == 0)
            networkView.RPC("Here", RPCMode.OthersBuffered, Network.player);
    }

    public IEnumerator GetsTheBufferedRPCAndTheInstantiatedObject()
    {
        foreach (object frame in
                 Until(() => m_Crystals == 3 && GameObject.Find("Crystal(Clone)") != null, "the buffered calls"))
            yield return frame;
        Assert.Equal(new Vector3(4, 5, 6), GameObject.Find("Crystal(Clone)").transform.position);
        foreach (object frame in Until(() => m_Welcomed, "the welcome"))
            yield return frame;
        if (late != 0)
            Assert.That(m_BufferedCameFirst, "The welcome came before what the server had buffered");
    }

    public IEnumerator AllocatesMoreViewIDsThanOneGrantHolds() { return AllocateMoreViewIDsThanOneGrantHolds(); }

    public IEnumerator GreetsTheOtherGuestThroughTheServer()
    {
        if (late != 0) {
            foreach (object frame in Until(() => m_HasOther, "the first guest's buffered call"))
                yield return frame;
            networkView.RPC("Hello", m_Other, "from the late guest");
        } else {
            foreach (object frame in Until(() => m_Greeting != null, "the late guest's greeting"))
                yield return frame;
            Assert.Equal("from the late guest", m_Greeting);
        }
    }

    public IEnumerator LeavesOnceTheHostIsDone()
    {
        networkView.RPC("Checked", RPCMode.Server);
        foreach (object frame in Until(() => m_Finished, "the host"))
            yield return frame;
        Assert.Equal(7, m_State);
        Assert.Equal(1, m_States);
        Network.Disconnect();
    }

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

    // The server sends its welcome from "OnPlayerConnected".
    [RPC]
    void Welcome()
    {
        m_BufferedCameFirst = m_Crystals == 3 && m_HasOther && GameObject.Find("Crystal(Clone)") != null;
        m_Welcomed = true;
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        stream.Serialize(ref m_State);
        ++m_States;
    }
}

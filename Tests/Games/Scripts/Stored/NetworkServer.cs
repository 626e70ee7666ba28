using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port`, the game that `NetworkClient` joins. Its network view observes this script, and the one of
/// "Mover" that object's transform.
public class NetworkServer : NetworkGameTest {
    bool m_ClientJoined;
    bool m_ClientLeft;
    string m_Heard;
    bool m_TimestampIsNotAhead;
    int m_TextLength = -1;
    int m_ByteCount = -1;
    int m_Local;
    int m_Counter;

    public void StartsAServer()
    {
        Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(4, port));
        Assert.That(Network.isServer);
        Assert.Equal(NetworkPeerType.Server, Network.peerType);
        Assert.Equal("0", Network.player.ToString());
        GameObject.Find("Mover").transform.position = new Vector3(1, 2, 3);
    }

    public IEnumerator HearsTheClientJoin()
    {
        foreach (object frame in Until(() => m_ClientJoined, "the client"))
            yield return frame;
        Assert.Equal(1, Network.connections.Length);
    }

    public IEnumerator ReceivesEveryParameterTypeInEveryScriptThatDeclaresIt()
    {
        foreach (object frame in Until(() => m_Heard != null && m_TextLength >= 0 && m_ByteCount >= 0 && m_Local != 0,
                                       "the RPCs"))
            yield return frame;
        const string expected = "True,7,2.5,text,1,True,(1.0, 2.0, 3.0),0.8,3:9:7,1";
        Assert.Equal(expected, m_Heard);
        Assert.Equal(expected, Echo.s_Heard);
        Assert.That(m_TimestampIsNotAhead, "The RPC's time stamp lies ahead of the network clock");
        Assert.Equal(4095, m_TextLength);
        Assert.Equal(0, m_ByteCount);
        Assert.Equal(5, m_Local);
    }

    public IEnumerator LetsTheClientGoOnceItIsDone()
    {
        networkView.RPC("Finish", RPCMode.Others);
        foreach (object frame in Until(() => m_ClientLeft, "the client to leave"))
            yield return frame;
        Assert.Equal(0, Network.connections.Length);
        Network.Disconnect();
    }

    void Update() { ++m_Counter; }

    void OnPlayerConnected(NetworkPlayer player) { m_ClientJoined = true; }
    void OnPlayerDisconnected(NetworkPlayer player) { m_ClientLeft = true; }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        int counter = m_Counter;
        stream.Serialize(ref counter);
    }

    [RPC]
    void Every(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
               byte[] bytes, NetworkMessageInfo info)
    {
        m_Heard = Echo.Describe(b, i, f, s, p, id == networkView.viewID, v, q, bytes, info);
        m_TimestampIsNotAhead = info.timestamp <= Network.time + 0.001 && info.timestamp > Network.time - 5;
    }

    [RPC]
    void Text(string s) { m_TextLength = s.Length; }

    [RPC]
    void Bytes(byte[] bytes) { m_ByteCount = bytes.Length; }

    [RPC]
    void Local(int value) { m_Local = value; }

    [RPC]
    void Finish() {}
}

/// A second script on the server's object that declares one of its RPCs.
public class Echo : MonoBehaviour {
    public static string s_Heard;

    public static string Describe(bool b, int i, float f, string s, NetworkPlayer p, bool sameView, Vector3 v,
                                  Quaternion q, byte[] bytes, NetworkMessageInfo info) =>
        b + "," + i + "," + f + "," + s + "," + p + "," + sameView + "," + v + "," + q.w + "," + bytes.Length + ":" +
        bytes[0] + ":" + bytes[2] + "," + info.sender;

    [RPC]
    void Every(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
               byte[] bytes, NetworkMessageInfo info)
    {
        s_Heard = Describe(b, i, f, s, p, id == networkView.viewID, v, q, bytes, info);
    }
}

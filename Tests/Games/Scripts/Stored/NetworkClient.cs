using System;
using System.Collections;
using VornaEngine;

/// Joins the game that `NetworkServer` hosts on `port` of this machine. Its network view observes this script, and the
/// one of "Mover" that object's transform, both of which the server synchronises.
public class NetworkClient : NetworkGameTest {
    bool m_Finished;
    int m_StateCount;
    bool m_StateTimestampIsNotAhead = true;
    int m_Local;
    BitStream m_Kept;
    NetworkDisconnection m_Disconnection;

    public IEnumerator ConnectsToTheServer()
    {
        foreach (object frame in Join())
            yield return frame;
        Assert.That(Network.isClient);
        Assert.Equal("1", Network.player.ToString());
        Assert.Equal(1, Network.connections.Length);
    }

    public void RefusesArraysOtherThanBytes()
    {
        ExpectLog("Sending RPC failed because 'Ints' parameter 0 (Int32[]) is not supported.");
        networkView.RPC("Ints", RPCMode.Server, new int[] { 1, 2 });
    }

    public void SendsEveryParameterType()
    {
        networkView.RPC("Every", RPCMode.Server, true, 7, 2.5f, "text", Network.player, networkView.viewID,
                        new Vector3(1, 2, 3), new Quaternion(0, 0.6f, 0, 0.8f), new byte[] { 9, 8, 7 });
        ExpectLog("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
        networkView.RPC("Text", RPCMode.Server, new string('a', 5000));
        networkView.RPC("Bytes", RPCMode.Server, new byte[0]);
    }

    public void RunsAnRPCToAllHereFirst()
    {
        networkView.RPC("Local", RPCMode.All, 5);
        Assert.Equal(5, m_Local);
    }

    public IEnumerator ReceivesTheServersState()
    {
        Transform mover = GameObject.Find("Mover").transform;
        foreach (object frame in Until(() => m_StateCount >= 3 && mover.position == new Vector3(1, 2, 3), "the state"))
            yield return frame;
        Assert.That(m_StateTimestampIsNotAhead, "A state's time stamp lies ahead of the network clock");
    }

    public void KeepsNoUsableStreamAfterTheCall()
    {
        int value = 0;
        Assert.Throws<NullReferenceException>(() => m_Kept.Serialize(ref value));
    }

    public IEnumerator LeavesWhenTheServerIsDone()
    {
        foreach (object frame in Until(() => m_Finished, "the server's checks"))
            yield return frame;
        Network.Disconnect();
        Assert.Equal(NetworkDisconnection.Disconnected, m_Disconnection);
        Assert.Equal(NetworkPeerType.Disconnected, Network.peerType);
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason) { m_Disconnection = reason; }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        int counter = 0;
        stream.Serialize(ref counter);
        m_Kept = stream;
        ++m_StateCount;
        m_StateTimestampIsNotAhead &= info.timestamp <= Network.time + 0.001 && info.timestamp > Network.time - 5;
    }

    [RPC]
    void Ints(int[] values) {}

    [RPC]
    void Every(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
               byte[] bytes, NetworkMessageInfo info) {}

    [RPC]
    void Text(string s) {}

    [RPC]
    void Bytes(byte[] bytes) {}

    [RPC]
    void Local(int value) { m_Local = value; }

    [RPC]
    void Finish() { m_Finished = true; }
}

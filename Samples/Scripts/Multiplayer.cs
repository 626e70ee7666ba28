using System;
using System.IO;
using VornaEngine;

/// Plays the first island with a second wizard over the network, when "Multiplayer.txt" beside the game says how:
/// "host PORT" or "join ADDRESS PORT". Each player's wizard appears on the others' islands as a companion, network-
/// instantiated and following him; a crystal that one takes vanishes for the others, and for anyone who joins later.
public class Multiplayer : MonoBehaviour {
    public Level level;
    public GameObject companionPrefab;

    void Start()
    {
        string path = Application.dataPath + "/../Multiplayer.txt";
        if (!File.Exists(path))
            return;
        string[] words = File.ReadAllText(path).Split((char[])null, StringSplitOptions.RemoveEmptyEntries);
        NetworkConnectionError result;
        if (words.Length == 2 && words[0] == "host")
            result = Network.InitializeServer(4, int.Parse(words[1]));
        else if (words.Length == 3 && words[0] == "join")
            result = Network.Connect(words[1], int.Parse(words[2]));
        else {
            Debug.LogError("Multiplayer.txt should say \"host PORT\" or \"join ADDRESS PORT\"");
            return;
        }
        if (result != NetworkConnectionError.NoError)
            Debug.LogError("The island cannot be shared: " + result);
        else
            Debug.Log("Sharing the island: " + words[0]);
    }

    void OnServerInitialized(NetworkPlayer player) => Appear();
    void OnConnectedToServer() => Appear();

    void OnPlayerConnected(NetworkPlayer player) { Debug.Log("A second wizard joins"); }

    void Appear()
    {
        Transform wizard = level.wizard.transform;
        Network.Instantiate(companionPrefab, wizard.position, wizard.rotation, 0);
    }

    /// Tells the others, and those who join later, that the crystal is gone.
    public void Taken(int crystal)
    {
        if (Network.peerType != NetworkPeerType.Disconnected)
            networkView.RPC("TakeCrystal", RPCMode.OthersBuffered, crystal);
    }

    [RPC]
    void TakeCrystal(int crystal) { level.TakeElsewhere(crystal); }
}

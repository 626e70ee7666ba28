using System;
using System.IO;
using VornaEngine;

/// Plays the first island with a second wizard over the network, when "Multiplayer.txt" beside the game says how:
/// "host PORT" or "join ADDRESS PORT"; or, through a master server, "host PORT master ADDRESS PORT" to list the game
/// there and "find ADDRESS PORT" to join the first game it lists. Each player's wizard appears on the others' islands
/// as a companion, network-instantiated and following him; a crystal that one takes vanishes for the others, and for
/// anyone who joins later.
public class Multiplayer : MonoBehaviour {
    const string kGameType = "CrystalIsles";

    public Level level;
    public GameObject companionPrefab;
    bool m_Lists;
    bool m_Finds;

    void Start()
    {
        string path = Application.dataPath + "/../Multiplayer.txt";
        if (!File.Exists(path))
            return;
        string[] words = File.ReadAllText(path).Split((char[])null, StringSplitOptions.RemoveEmptyEntries);
        NetworkConnectionError result;
        if (words.Length == 5 && words[0] == "host" && words[2] == "master") {
            UseMasterServer(words[3], words[4]);
            m_Lists = true;
            result = Network.InitializeServer(4, int.Parse(words[1]));
        } else if (words.Length == 2 && words[0] == "host") {
            result = Network.InitializeServer(4, int.Parse(words[1]));
        } else if (words.Length == 3 && words[0] == "join") {
            result = Network.Connect(words[1], int.Parse(words[2]));
        } else if (words.Length == 3 && words[0] == "find") {
            UseMasterServer(words[1], words[2]);
            m_Finds = true;
            MasterServer.RequestHostList(kGameType);
            Debug.Log("Looking for an island to share");
            return;
        } else {
            Debug.LogError("Multiplayer.txt should say \"host PORT\", \"host PORT master ADDRESS PORT\", " +
                           "\"join ADDRESS PORT\" or \"find ADDRESS PORT\"");
            return;
        }
        if (result != NetworkConnectionError.NoError)
            Debug.LogError("The island cannot be shared: " + result);
        else
            Debug.Log("Sharing the island: " + words[0]);
    }

    static void UseMasterServer(string address, string port)
    {
        MasterServer.ipAddress = address;
        MasterServer.port = int.Parse(port);
    }

    void OnServerInitialized(NetworkPlayer player)
    {
        if (m_Lists)
            MasterServer.RegisterHost(kGameType, "Crystal Isles", "The first island");
        Appear();
    }

    void OnConnectedToServer() => Appear();

    void OnMasterServerEvent(MasterServerEvent happened)
    {
        if (happened == MasterServerEvent.RegistrationSucceeded) {
            Debug.Log("The island is listed");
        } else if (happened == MasterServerEvent.HostListReceived && m_Finds) {
            // The first host that the list brings is the one joined.
            m_Finds = false;
            HostData host = MasterServer.PollHostList()[0];
            Debug.Log("Joining " + host.gameName + " at port " + host.port);
            NetworkConnectionError result = Network.Connect(host.ip[0], host.port);
            if (result != NetworkConnectionError.NoError)
                Debug.LogError("The island cannot be shared: " + result);
        }
    }

    void OnFailedToConnectToMasterServer(NetworkConnectionError error)
    {
        Debug.LogError("The master server cannot be reached: " + error);
    }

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

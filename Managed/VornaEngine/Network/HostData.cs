using System.Runtime.InteropServices;

namespace VornaEngine {

/// A game that the master server lists, as the last host list brought it.
[StructLayout(LayoutKind.Sequential)]
public sealed class HostData {
    int m_Nat;
    string m_GameType;
    string m_GameName;
    int m_ConnectedPlayers;
    int m_PlayerLimit;
    string[] m_IP;
    int m_Port;
    int m_PasswordProtected;
    string m_Comment;

    public bool useNat { get => m_Nat != 0; set => m_Nat = value ? 1 : 0; }
    public string gameType { get => m_GameType; set => m_GameType = value; }
    public string gameName { get => m_GameName; set => m_GameName = value; }
    public int connectedPlayers { get => m_ConnectedPlayers; set => m_ConnectedPlayers = value; }
    public int playerLimit { get => m_PlayerLimit; set => m_PlayerLimit = value; }
    public string[] ip { get => m_IP; set => m_IP = value; }
    public int port { get => m_Port; set => m_Port = value; }
    public bool passwordProtected { get => m_PasswordProtected != 0; set => m_PasswordProtected = value ? 1 : 0; }
    public string comment { get => m_Comment; set => m_Comment = value; }
}

} // namespace VornaEngine

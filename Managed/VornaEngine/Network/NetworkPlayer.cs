namespace VornaEngine {

/// A player of the networked game: the server is 0, clients count from 1, and -1 is nobody.
public partial struct NetworkPlayer {
    internal int index;

    internal NetworkPlayer(int playerIndex) { index = playerIndex; }

    /// Of the player as this peer sees it, without the port; for this peer itself, the local address that its
    /// traffic to the outside leaves from ("0.0.0.0" when there is none).
    public string ipAddress => index == Internal_GetPlayerIndex() ? Internal_GetLocalIP() : Internal_GetIPAddress(index);
    public int port => index == Internal_GetPlayerIndex() ? Internal_GetLocalPort() : Internal_GetPort(index);
    /// This peer's address as the first system it connected to sees it.
    public string externalIP => Internal_GetExternalIP();
    public int externalPort => Internal_GetExternalPort();

    public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs) => lhs.index == rhs.index;
    public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs) => lhs.index != rhs.index;
    public override bool Equals(object other) => other is NetworkPlayer player && player.index == index;
    public override int GetHashCode() => index.GetHashCode();
    public override string ToString() => index.ToString();
}

} // namespace VornaEngine

namespace VornaEngine {

/// Starting and joining networked games, the players, view ids, and what is sent where.
public static partial class Network {
    public static NetworkConnectionError Connect(string IP, int remotePort, string password = "") =>
        Internal_ConnectToSingleIP(IP, remotePort, 0, password);
    /// Joins the first of a server's addresses that answers.
    public static NetworkConnectionError Connect(string[] IPs, int remotePort, string password = "") =>
        Internal_ConnectToIPs(IPs, remotePort, 0, password);

    /// This peer as a player.
    public static NetworkPlayer player => new NetworkPlayer(Internal_GetPlayer());

    /// The network clock, in seconds; the same on every connected peer.
    public static double time
    {
        get {
            double seconds;
            Internal_GetTime(out seconds);
            return seconds;
        }
    }

    public static NetworkViewID AllocateViewID()
    {
        NetworkViewID id;
        Internal_AllocateViewID(out id);
        return id;
    }

    const uint kAllGroups = 0xFFFFFFFF;

    /// Removes the player's buffered RPCs.
    public static void RemoveRPCs(NetworkPlayer playerIndex) => RemoveRPCs(playerIndex.index, new NetworkViewID(), kAllGroups);
    public static void RemoveRPCs(NetworkPlayer playerIndex, int group) =>
        RemoveRPCs(playerIndex.index, new NetworkViewID(), 1u << group);
    /// Removes the buffered RPCs of the view.
    public static void RemoveRPCs(NetworkViewID viewID) => RemoveRPCs(-1, viewID, kAllGroups);
    public static void RemoveRPCsInGroup(int group) => RemoveRPCs(-1, new NetworkViewID(), 1u << group);

    static void RemoveRPCs(int playerIndex, NetworkViewID viewID, uint groupMask) =>
        Internal_RemoveRPCs(playerIndex, ref viewID, (int)groupMask);

    /// Destroys the game object of the view here and on every peer.
    public static void Destroy(NetworkViewID viewID) => Destroy(ref viewID);

    /// Destroys every object that the player instantiated over the network.
    public static void DestroyPlayerObjects(NetworkPlayer player) => DestroyPlayerObjects(player.index);
    public static void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification) =>
        CloseConnection(target.index, sendDisconnectionNotification);
    public static int GetLastPing(NetworkPlayer player) => GetLastPing(player.index);
    public static int GetAveragePing(NetworkPlayer player) => GetAveragePing(player.index);
    /// Whether messages of the group are taken from the player.
    public static void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled) =>
        SetReceivingEnabled(player.index, group, enabled);

    /// Whether messages of the group go out: to everyone, or to one player.
    public static void SetSendingEnabled(int group, bool enabled) => Internal_SetSendingGlobal(group, enabled);
    public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled) =>
        Internal_SetSendingSpecific(player.index, group, enabled);
}

} // namespace VornaEngine

namespace VornaEngine {

/// Makes its game object take part in a networked game: it carries the object's view id, synchronises the state of one
/// observed component, and receives the RPCs sent to the object.
public sealed partial class NetworkView : Behaviour {
    /// Calls the method of that name, marked [RPC], on the scripts of this view's game object on the peers the mode names.
    public void RPC(string name, RPCMode mode, params object[] args) => Internal_RPC(this, name, mode, args);

    /// Calls it on one player only.
    public void RPC(string name, NetworkPlayer target, params object[] args) =>
        Internal_RPC_Target(this, name, target.index, args);

    public NetworkViewID viewID
    {
        get {
            NetworkViewID id;
            Internal_GetViewID(out id);
            return id;
        }
        set { Internal_SetViewID(ref value); }
    }

    /// The player who allocated this view's id.
    public NetworkPlayer owner => viewID.owner;
    public bool isMine => viewID.isMine;

    /// Whether the player receives this view's state.
    public bool SetScope(NetworkPlayer player, bool relevant) => SetScope(player.index, relevant);

    /// The view of the id, or null, after an error, when there is none.
    public static NetworkView Find(NetworkViewID viewID) => Find(ref viewID);
}

} // namespace VornaEngine

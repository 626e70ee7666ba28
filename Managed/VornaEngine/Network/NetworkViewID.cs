namespace VornaEngine {

/// The address of a network view: a scene id fixed when the level was built, qualified by the level prefix, or an id
/// allocated at run time. The default value is unassigned.
public partial struct NetworkViewID {
    int m_LevelPrefix;
    int m_ID;
    int m_Type;

    /// Whether this peer allocated the id.
    public bool isMine
    {
        get {
            NetworkViewID id = this;
            return Internal_IsMine(ref id);
        }
    }

    /// The player who allocated the id.
    public NetworkPlayer owner
    {
        get {
            NetworkViewID id = this;
            int player;
            Internal_GetOwner(ref id, out player);
            return new NetworkPlayer(player);
        }
    }

    public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs) => Internal_Compare(ref lhs, ref rhs);
    public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs) => !Internal_Compare(ref lhs, ref rhs);
    public override bool Equals(object other) => other is NetworkViewID id && this == id;
    public override int GetHashCode() => m_LevelPrefix ^ m_ID ^ m_Type;

    public override string ToString()
    {
        NetworkViewID id = this;
        return Internal_GetString(ref id);
    }
}

} // namespace VornaEngine

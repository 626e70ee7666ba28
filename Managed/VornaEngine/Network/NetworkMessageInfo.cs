namespace VornaEngine {

/// What a receiver learns about an RPC or a state update: when it was sent, by whom, and for which view.
public struct NetworkMessageInfo {
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    /// In the receiver's Network.time, in seconds; -1 when the message carried no time.
    public double timestamp => m_TimeStamp;
    public NetworkPlayer sender => m_Sender;
    /// The view that sent it, or null when it is gone.
    public NetworkView networkView => NetworkView.Find(m_ViewID);
}

} // namespace VornaEngine

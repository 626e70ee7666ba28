namespace VornaEngine {

/// Who receives an RPC. The buffered modes are kept by the server and replayed to players who join later.
public enum RPCMode { Server = 0, Others = 1, All = 2, OthersBuffered = 5, AllBuffered = 6 }

/// What this peer is.
public enum NetworkPeerType { Disconnected = 0, Server = 1, Client = 2 }

/// How the state of a network view's observed component travels.
public enum NetworkStateSynchronization { Off = 0, ReliableDeltaCompressed = 1, Unreliable = 2 }

/// Why a connection ended, as "OnDisconnectedFromServer" hears it.
public enum NetworkDisconnection { Disconnected = 18, LostConnection = 19 }

/// The result of starting a server or a connection, and what "OnFailedToConnect" hears.
public enum NetworkConnectionError {
    NoError = 0,
    CreateSocketOrThreadFailure = -2,
    IncorrectParameters = -3,
    EmptyConnectTarget = -4,
    InternalDirectConnectFailed = -5,
    ConnectionFailed = 14,
    TooManyConnectedPlayers = 17,
    RSAPublicKeyMismatch = 20,
    ConnectionBanned = 21,
    InvalidPassword = 22,
    NATTargetNotConnected = 61,
    NATTargetConnectionLost = 62,
}

/// What a connection test found out about this machine: how others can reach it.
public enum ConnectionTesterStatus {
    Error = -2,
    /// Not known yet, or a test is running.
    Undetermined = -1,
    PrivateAddressNoPunchthrough = 0,
    PrivateAddressPunchthrough = 1,
    PublicAddressReachable = 2,
    PublicAddressPortBlocked = 3,
    PublicAddressNoServer = 4,
}

} // namespace VornaEngine

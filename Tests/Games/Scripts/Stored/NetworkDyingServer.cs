using System;
using System.Collections;
using VornaEngine;

/// Hosts, on `port`, a game that `NetworkEndsClient` joins, and waits to be killed.
public class NetworkDyingServer : NetworkGameTest {
    public void StartsAServer() => Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(4, port));

    public IEnumerator WaitsToBeKilled()
    {
        float start = Time.realtimeSinceStartup;
        while (Time.realtimeSinceStartup - start < 60)
            yield return null;
        throw new Exception("Was not killed");
    }
}

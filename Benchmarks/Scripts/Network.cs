using System;
using System.Diagnostics;
using VornaEngine;

/// Hosts on `port` and moves every networked object of the scene each frame, with a state pass every frame. Once
/// `players` have joined it times its frames; without players to wait for it runs until the client leaves.
public class StateServer : MonoBehaviour {
    public int port;
    public int players;

    readonly FrameTimer m_Timer = new FrameTimer();
    Transform[] m_Movers;
    int m_Frame;

    void Start()
    {
        Network.sendRate = 10000;
        Network.InitializeServer(32, port);
        var views = (NetworkView[])FindObjectsOfType(typeof(NetworkView));
        m_Movers = new Transform[views.Length];
        for (int i = 0; i < views.Length; ++i)
            m_Movers[i] = views[i].transform;
    }

    void Update()
    {
        ++m_Frame;
        for (int i = 0; i < m_Movers.Length; ++i)
            m_Movers[i].position = new Vector3(i, m_Frame * 0.01f, 0);
        if (players > 0 && Network.connections.Length >= players)
            m_Timer.Tick();
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        if (players == 0)
            Application.Quit();
    }
}

/// Joins the state server on `port` and times how long a frame takes to apply one state pass. It holds the message
/// queue for a moment, so that several passes wait, then times the frame that applies them all; the server moves its
/// objects by a known step each frame, so a watched object tells how many passes that frame applied.
public class StateClient : MonoBehaviour {
    public int port;

    const int kSamples = 30;
    const float kStep = 0.01f;
    const float kHoldSeconds = 0.1f;
    readonly Stopwatch m_Clock = new Stopwatch();
    readonly double[] m_Times = new double[kSamples];
    int m_Sampled;
    bool m_Connected;
    bool m_Released;
    float m_HeldSince;
    float m_HeldHeight;
    Transform m_Watched;

    void Start()
    {
        Network.Connect("127.0.0.1", port);
        m_Watched = GameObject.Find("Mover").transform;
    }

    void OnConnectedToServer()
    {
        m_Connected = true;
        Hold();
    }

    void Hold()
    {
        Network.isMessageQueueRunning = false;
        m_HeldSince = Time.realtimeSinceStartup;
        m_HeldHeight = m_Watched.position.y;
    }

    void Update()
    {
        if (!m_Connected || m_Sampled == kSamples)
            return;
        if (m_Released) {
            // This frame's network update applied what waited.
            double passes = Math.Round((m_Watched.position.y - m_HeldHeight) / kStep);
            if (passes >= 1 && m_HeldHeight > 0)
                m_Times[m_Sampled++] = m_Clock.Elapsed.TotalMilliseconds / passes;
            m_Released = false;
            if (m_Sampled == kSamples) {
                Network.Disconnect();
                Figures.ReportMedian("ms/frame: ", m_Times);
                return;
            }
            Hold();
        } else if (Time.realtimeSinceStartup - m_HeldSince > kHoldSeconds) {
            Network.isMessageQueueRunning = true;
            m_Released = true;
            m_Clock.Restart();
        }
    }
}

/// Hosts on `port` and times the RPCs that one client sends in a frame, from the first to the last arrival.
public class RPCSink : MonoBehaviour {
    public int port;
    public int count;

    readonly Stopwatch m_Clock = new Stopwatch();
    int m_Received;

    void Start() { Network.InitializeServer(4, port); }

    [RPC]
    void Take(int i, float f, string s, Vector3 v)
    {
        if (m_Received++ == 0)
            m_Clock.Start();
        if (m_Received == count) {
            Console.WriteLine("us/RPC: " + (m_Clock.Elapsed.TotalMilliseconds * 1000.0 / (count - 1)).ToString("R"));
            networkView.RPC("Done", RPCMode.Others);
        }
    }

    [RPC]
    void Done() {}

    void OnPlayerDisconnected(NetworkPlayer player) { Application.Quit(); }
}

/// Joins the sink on `port` and sends it `count` RPCs in one frame.
public class RPCSource : MonoBehaviour {
    public int port;
    public int count;

    void Start() { Network.Connect("127.0.0.1", port); }

    void OnConnectedToServer()
    {
        var where = new Vector3(1, 2, 3);
        for (int i = 0; i < count; ++i)
            networkView.RPC("Take", RPCMode.Server, i, 0.5f, "sixteen letters.", where);
    }

    [RPC]
    void Take(int i, float f, string s, Vector3 v) {}

    [RPC]
    void Done()
    {
        Network.Disconnect();
        Application.Quit();
    }
}

using System;
using System.Collections;
using VornaEngine;

/// One of two players whose clocks began seconds apart: the one that `serves` hosts on `port` and has a head start
/// before the test starts the other, which joins. Each asks the other for its time, and finds the time stamp of the
/// answer, in its own clock, between the asking and the answer's arrival, give or take the link's error. The client
/// finds the same of the server's state, which carries the last mark the server had from it.
public class NetworkClocks : NetworkGameTest {
    public int serves;

    const float HeadStart = 3;
    // Both clocks count whole milliseconds: each reading, and the link's offset, may round by one.
    const double Rounding = 0.003;
    double m_AnswerStamp = -1;
    double m_AnswerArrival;
    float m_OthersClock;
    int m_Mark;
    double m_MarkStamp = -1;
    double m_MarkArrival;
    bool m_ClientIsDone;

    public IEnumerator StartsTheServerOrJoinsItSecondsLater()
    {
        if (serves != 0) {
            Assert.Equal(NetworkConnectionError.NoError, Network.InitializeServer(1, port));
            // The test starts the client once this case has passed. Game time may run ahead of the clock in batch
            // mode, so the wait is counted on the network's own clock.
            double start = Network.time;
            foreach (object frame in Until(() => Network.time - start >= HeadStart, "the head start"))
                yield return frame;
        } else {
            foreach (object frame in Join())
                yield return frame;
        }
    }

    public IEnumerator PlacesTheTimeStampOfTheOthersAnswerInItsOwnClock()
    {
        foreach (object frame in Until(() => Network.connections.Length == 1, "the other player"))
            yield return frame;
        double asked = Network.time;
        networkView.RPC("Ask", RPCMode.Others);
        foreach (object frame in Until(() => m_AnswerStamp >= 0, "the answer"))
            yield return frame;
        double roundTrip = m_AnswerArrival - asked;
        AssertStampedBetween(m_AnswerStamp, asked, m_AnswerArrival, roundTrip, "The answer");

        // The server's clock is ahead by at least the head start; the answer's own travel may hide part of it.
        double ahead = serves != 0 ? m_AnswerArrival - m_OthersClock : m_OthersClock - m_AnswerArrival;
        Assert.That(ahead > HeadStart - roundTrip - Rounding, "The server's clock is only " + ahead + " s ahead");
    }

    public IEnumerator PlacesTheTimeStampOfTheServersStateInTheClientsClock()
    {
        if (serves != 0) {
            foreach (object frame in Until(() => m_ClientIsDone, "the client's checks"))
                yield return frame;
            yield break;
        }
        double marked = Network.time;
        networkView.RPC("Mark", RPCMode.Server, 1);
        foreach (object frame in Until(() => m_MarkStamp >= 0, "the state that carries the mark"))
            yield return frame;
        AssertStampedBetween(m_MarkStamp, marked, m_MarkArrival, m_MarkArrival - marked, "The state");
        networkView.RPC("Done", RPCMode.Server);
    }

    public IEnumerator EndsTheGame()
    {
        if (serves != 0)
            Network.Disconnect();
        foreach (object frame in Until(() => Network.peerType == NetworkPeerType.Disconnected, "the end"))
            yield return frame;
    }

    /// The message was sent after `sent` and arrived at `arrival`, both in this player's clock. The link's offset errs
    /// by at most half the quickest round trip the kit has seen, which is no longer than the last one it measured nor,
    /// in practice, than this script's own.
    void AssertStampedBetween(double stamp, double sent, double arrival, double roundTrip, string what)
    {
        int lastPing = Network.GetLastPing(Network.connections[0]);
        double error = Math.Max(lastPing / 1000.0, roundTrip) / 2 + Rounding;
        Assert.That(stamp >= sent - error,
                    what + " is stamped " + (sent - stamp) + " s before it can have been sent (error " + error + ")");
        Assert.That(stamp <= arrival + 0.001, what + " is stamped " + (stamp - arrival) + " s after its arrival");
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        int mark = m_Mark;
        stream.Serialize(ref mark);
        if (stream.isReading && mark == 1 && m_MarkStamp < 0) {
            m_MarkStamp = info.timestamp;
            m_MarkArrival = Network.time;
        }
    }

    [RPC]
    void Ask() { networkView.RPC("Answer", RPCMode.Others, (float)Network.time); }

    [RPC]
    void Answer(float othersClock, NetworkMessageInfo info)
    {
        m_AnswerStamp = info.timestamp;
        m_AnswerArrival = Network.time;
        m_OthersClock = othersClock;
    }

    [RPC]
    void Mark(int mark) { m_Mark = mark; }

    [RPC]
    void Done() { m_ClientIsDone = true; }
}

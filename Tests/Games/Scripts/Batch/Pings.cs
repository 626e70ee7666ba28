using System.Collections;
using VornaEngine;

/// ICMP pings, which run in the background while the frames go on, and this machine's addresses.
public class Pings : GameTest {
    static IEnumerator UntilDone(Ping ping)
    {
        float start = Time.realtimeSinceStartup;
        while (!ping.isDone && Time.realtimeSinceStartup - start < 5)
            yield return null;
    }

    public IEnumerator TheLoopbackAnswersAndPingsOfOneFrameRunInTurn()
    {
        var first = new Ping("127.0.0.1");
        var second = new Ping("127.0.0.1");
        yield return StartCoroutine(UntilDone(first));
        yield return StartCoroutine(UntilDone(second));
        Assert.That(first.isDone && second.isDone);
        Assert.That(first.time >= 0 && second.time >= 0);
        Assert.Equal("127.0.0.1", first.ip);
    }

    public IEnumerator ADestroyedPingIsGoneWhereverItWas()
    {
        var running = new Ping("240.0.0.1");
        var queued = new Ping("127.0.0.1");
        running.DestroyPing();
        queued.DestroyPing();
        running.DestroyPing();
        foreach (var ping in new[] { running, queued }) {
            Assert.That(!ping.isDone, "A destroyed ping is done");
            Assert.Equal(-1, ping.time);
            Assert.Equal("", ping.ip);
        }
        // The thread finishes both without them.
        var after = new Ping("127.0.0.1");
        yield return StartCoroutine(UntilDone(after));
        Assert.That(after.isDone, "The ping after them did not run");
    }

    public void TheLocalAddressIsOneOfThisMachinesOrNone()
    {
        string local = Network.player.ipAddress;
        Assert.That(local == "0.0.0.0" || local.Split('.').Length == 4, local);
    }
}

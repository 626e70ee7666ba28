using System;
using System.Collections;
using System.Collections.Generic;
using VornaEngine;

/// Owns the coroutines and delayed calls of a case, so that stopping them spares the test's own.
public class Worker : MonoBehaviour {
    public readonly List<string> steps = new List<string>();
    public int ticks;

    public IEnumerator After(object yielded, string step)
    {
        yield return yielded;
        steps.Add(step);
    }

    public IEnumerator Run(Action action)
    {
        yield return null;
        action();
        yield return null;
        steps.Add("went on");
    }

    public IEnumerator TickForEver()
    {
        for (;; ++ticks)
            yield return null;
    }

    IEnumerator Say(string step) => After(null, step);
    void Tick() => ++ticks;
    void TakesOne(int number) => ticks = -1;
    void TickThrice()
    {
        if (++ticks == 3)
            CancelInvoke(nameof(TickThrice));
    }
}

public class Coroutines : GameTest {
    int m_Frame;

    void Update() => ++m_Frame;

    static Worker Hire() => new GameObject("Worker").AddComponent<Worker>();

    class PlainEnumerator : IEnumerator {
        public object Current => null;
        public bool MoveNext() => true;
        public void Reset() {}
    }

    public IEnumerator EachKindOfYieldResumesAtItsPointOfTheFrame()
    {
        yield return null;
        Worker worker = Hire();
        worker.StartCoroutine(worker.After(new WaitForSeconds(1e6f), "never"));
        worker.StartCoroutine(worker.After(null, "null"));
        worker.StartCoroutine(worker.After("anything else", "other"));
        worker.StartCoroutine(worker.After(new WaitForEndOfFrame(), "end of frame"));
        int frame = m_Frame;
        yield return new WaitForEndOfFrame();
        Assert.Equal(frame, m_Frame);
        Assert.Sequence(new[] { "end of frame" }, worker.steps);
        yield return null;
        Assert.Equal(frame + 1, m_Frame);
        Assert.Sequence(new[] { "end of frame", "null", "other" }, worker.steps);

        worker.steps.Clear();
        worker.StartCoroutine(worker.After(new WaitForSeconds(0.06f), "later"));
        worker.StartCoroutine(worker.After(new WaitForFixedUpdate(), "fixed"));
        yield return new WaitForSeconds(0.07f);
        Assert.Sequence(new[] { "fixed", "later" }, worker.steps);
    }

    public IEnumerator OneCoroutineMayWaitForAnother()
    {
        Worker worker = Hire();
        Coroutine inner = worker.StartCoroutine("Say", "inner");
        worker.StartCoroutine(worker.After(null, "bystander"));
        worker.StartCoroutine(worker.After(inner, "waiter"));
        ExpectLog("Another coroutine is already waiting for this coroutine!");
        worker.StartCoroutine(worker.After(inner, "second waiter"));
        yield return null;
        Assert.Sequence(new[] { "inner", "waiter", "bystander" }, worker.steps);

        int frame = m_Frame;
        yield return inner;
        Assert.Equal(frame + 1, m_Frame);
    }

    public IEnumerator OneCoroutineMayWaitForAnOperation()
    {
        Worker worker = Hire(), stopped = Hire(), destroyed = Hire();
        stopped.StartCoroutine(worker.After(Resources.UnloadUnusedAssets(), "stopped"));
        destroyed.StartCoroutine(worker.After(Resources.UnloadUnusedAssets(), "destroyed"));
        ExpectLog("Coroutine continue failure");
        stopped.StopAllCoroutines();
        DestroyImmediate(destroyed);

        AsyncOperation operation = Resources.UnloadUnusedAssets();
        Coroutine waiter = worker.StartCoroutine(worker.After(operation, "waiter"));
        ExpectLog("An asynchronous operation can only be yielded once.");
        worker.StartCoroutine(worker.After(operation, "second waiter"));
        yield return waiter;
        Assert.That(operation.isDone && operation.progress == 1);
        yield return operation;
        worker.steps.Sort();
        Assert.Sequence(new[] { "second waiter", "waiter" }, worker.steps);
    }

    public IEnumerator StoppingByNameReachesOnlyThoseStartedByName()
    {
        Worker worker = Hire();
        worker.StartCoroutine(worker.After(worker.StartCoroutine("TickForEver"), "waiter of the stopped"));
        worker.StartCoroutine(worker.TickForEver());
        worker.StartCoroutine("Say", "other name");
        worker.StopCoroutine("TickForEver");
        yield return null;
        Assert.Equal(1, worker.ticks);
        Assert.Sequence(new[] { "other name" }, worker.steps);
        Destroy(worker);
    }

    public IEnumerator DisablingStopsNoneAndAllElseStopsEvenTheOneThatRuns()
    {
        var ends = new Action<Worker>[] { w => w.enabled = false, w => w.StopAllCoroutines(), w => w.active = false, w => DestroyImmediate(w) };
        foreach (Action<Worker> end in ends) {
            Worker worker = Hire();
            Coroutine first = worker.StartCoroutine(worker.Run(() => end(worker)));
            worker.StartCoroutine(worker.After(worker.StartCoroutine(worker.After(first, "waiter")), "its waiter"));
            yield return null;
            yield return null;
            Assert.Equal(end == ends[0] ? 3 : 0, worker.steps.Count);
        }
    }

    public IEnumerator AnExceptionEndsOnlyItsCoroutine()
    {
        Worker worker = Hire();
        ExpectLog("InvalidOperationException: in a step");
        worker.StartCoroutine(worker.Run(() => throw new InvalidOperationException("in a step")));
        yield return null;
        yield return null;
        Assert.Equal(0, worker.steps.Count);
    }

    public IEnumerator RunWhetherOrNotTheirHandlesAreKept()
    {
        Worker worker = Hire();
        for (int i = 0; i < 200; ++i)
            worker.StartCoroutine(i % 2 == 0 ? worker.After(null, "done") : new List<object> { null }.GetEnumerator());
        for (int i = 0; i < 2; ++i) {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            yield return null;
        }
        Assert.Equal(100, worker.steps.Count);
    }

    public void AStartThatLeavesNothingRunningGivesNull()
    {
        Worker worker = Hire();
        Assert.Equal(null, worker.StartCoroutine(Nothing()));
        Assert.Equal(null, worker.StartCoroutine("Tick"));
        Assert.Equal(1, worker.ticks);
        Assert.Throws<NullReferenceException>(() => worker.StartCoroutine((IEnumerator)null));

        ExpectLog("Coroutine couldn't be started!");
        ExpectLog("Coroutine 'Missing' couldn't be started!");
        ExpectLog("Coroutine couldn't be started because the the game object 'Worker' is inactive!");
        ExpectLog("Coroutine 'Say' couldn't be started because the the game object 'Worker' is inactive!");
        Assert.Equal(null, worker.StartCoroutine(new PlainEnumerator()));
        Assert.Equal(null, worker.StartCoroutine("Missing"));
        worker.active = false;
        Assert.Equal(null, worker.StartCoroutine(worker.TickForEver()));
        Assert.Equal(null, worker.StartCoroutine("Say", "no"));
    }

    static IEnumerator Nothing() { yield break; }

    public IEnumerator InvokeCallsLaterEvenWhileInactive()
    {
        Worker worker = Hire(), other = Hire();
        foreach (string method in new[] { "Tick", "Tick", "TakesOne", "Missing", null }) {
            worker.Invoke(method, 0);
            other.Invoke(method, 0);
        }
        worker.StopAllCoroutines();
        worker.active = false;
        other.CancelInvoke("Tick");
        Assert.That(worker.IsInvoking("Tick") && !worker.IsInvoking("tick") && worker.ticks == 0);
        Assert.That(!other.IsInvoking("Tick") && other.IsInvoking());
        yield return null;
        Assert.That(worker.ticks == 2 && other.ticks == 0 && !worker.IsInvoking());
    }

    public IEnumerator InvokeRepeatingGoesOnUntilItIsCancelled()
    {
        Worker worker = Hire();
        foreach (float rate in new[] { 0.00001f, -1, float.NaN })
            Assert.Throws<VornaException>(() => worker.InvokeRepeating("Tick", 0, rate), "Invoke repeat rate has to be larger than 0.00001F)");
        worker.InvokeRepeating("Tick", 0, 0.00002f);
        worker.CancelInvoke();
        worker.InvokeRepeating("TickThrice", 0.01f, 0.01f);
        yield return new WaitForSeconds(0.08f);
        Assert.That(worker.ticks == 3 && !worker.IsInvoking());
    }
}

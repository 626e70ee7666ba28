using System;
using System.Collections;
using System.Collections.Generic;
using System.Threading;
using VornaEngine;

public class Rules : ScriptableObject {
    public int lives;
}

[Serializable]
public class Waypoint {
    public float pause = -1;
    public Guard relief;
}

public class Guard : MonoBehaviour {
    public static readonly List<string> Calls = new List<string>();
    public readonly Thread constructedOn = Thread.CurrentThread;

    public int health;
    public double speed;
    public int notStored = 7;
    public string motto;
    public List<Vector3> path;
    public List<Waypoint> route;
    public AnimationCurve alertness;
    public Rules rules;
    public Camera ofAnotherClass;
    public int[] absent;

    void Awake() => Calls.Add("Awake " + health);
    void OnValidate() => Calls.Add("OnValidate");
    void Start() => Calls.Add("Start");
    void OnLevelWasLoaded(int level) => Calls.Add("Level " + level);
}

/// Each of the two levels holds two guards.
public class StoredScripts : GameTest {
    static Guard CheckGuards()
    {
        Guard guard = GameObject.Find("Guard").GetComponent<Guard>();
        Assert.That(guard.speed == 1.5 && guard.notStored == 7 && guard.motto == "Halt!" && guard.rules.lives == 3);
        Assert.That(ReferenceEquals(guard.ofAnotherClass, null) && guard.absent.Length == 0);
        Assert.Sequence(new[] { Vector3.up, Vector3.forward }, guard.path);
        Assert.Near(5, guard.alertness.Evaluate(0));
        Assert.That(guard.route.Count == 1 && guard.route[0].pause == 2);
        Guard relief = guard.route[0].relief;
        Assert.That(relief != guard && relief.route[0].relief == guard);

        Assert.Equal("Awake 80, Awake 80, Start, Start", string.Join(", ", Guard.Calls.FindAll(call => !call.StartsWith("Level"))));
        return guard;
    }

    public IEnumerator AreReadWithTheFirstLevel()
    {
        yield return Resources.UnloadUnusedAssets();
        Assert.Equal(Thread.CurrentThread, CheckGuards().constructedOn);
    }

    public IEnumerator AreReadOnTheLoaderThread()
    {
        Guard.Calls.Clear();
        yield return Application.LoadLevelAsync(1);
        yield return null;
        Assert.That(CheckGuards().constructedOn != Thread.CurrentThread);
        Assert.That(Guard.Calls.Contains("Level 1"));
    }
}

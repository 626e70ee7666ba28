using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using VornaEngine;

/// Notes its callbacks, and does what a case tells it in one of them.
public class Recorder : MonoBehaviour {
    public static readonly List<string> Calls = new List<string>();
    public static Action<Recorder, string> Mischief;

    protected void Note(string call)
    {
        Calls.Add(call);
        Mischief?.Invoke(this, call);
    }

    void Awake() => Note("Awake");
    void Main() => Note("Main");
    void Start() => Note("Start");
    void Update() => Note("Update");
    void LateUpdate() => Note("LateUpdate");
    void OnDisable() => Note("OnDisable");
    void OnDestroy() => Note("OnDestroy");
}

public class Eager : Recorder {
    void OnEnable() => Note("OnEnable");
}

public class Complete : Eager {
    public Complete() => Note("new");
    void OnValidate() => Note("OnValidate");
    void FixedUpdate() => Note("FixedUpdate");
}

public class Asset : ScriptableObject {
    void Awake() => Recorder.Calls.Add("Awake");
    void OnEnable() => Recorder.Calls.Add("OnEnable");
    void OnDisable() => Recorder.Calls.Add("OnDisable");
    void OnDestroy() => Recorder.Calls.Add("OnDestroy");
}

public class Misdeclared : MonoBehaviour {
    void Update(int frame) => Recorder.Calls.Add("Update");
    IEnumerator Awake() { yield break; }
    void OnLevelWasLoaded(string level) {}
}

public class BrokenStatics : MonoBehaviour {
    static BrokenStatics() => throw new InvalidOperationException();
}

public class Callbacks : GameTest {
    static string TakeCalls()
    {
        string calls = string.Join(" ", Recorder.Calls);
        Recorder.Calls.Clear();
        return calls;
    }

    static T Spawn<T>() where T : Component => new GameObject().AddComponent<T>();

    // Scripts are loaded when they are first looked for, so this comes first.
    public IEnumerator OfTheWrongFormAreReportedAndIgnored()
    {
        ExpectLog("Script error: Update() can not take parameters.");
        ExpectLog("Script error: Awake() can not be a coroutine.");
        ExpectLog("Script error: OnLevelWasLoaded\nThis message parameter has to be of type: int\n");
        Spawn<Misdeclared>();
        yield return null;
        Assert.Equal("", TakeCalls());
    }

    public IEnumerator ComeInOrder()
    {
        var script = Spawn<Complete>();
        Assert.Equal("new Awake OnEnable OnValidate", TakeCalls());
        yield return new WaitForEndOfFrame();
        Assert.Equal("Main Start", TakeCalls().Replace("LateUpdate", "").Trim());

        yield return new WaitForFixedUpdate();
        Assert.That(TakeCalls().EndsWith("FixedUpdate"));
        yield return new WaitForEndOfFrame();
        Assert.Equal("Update LateUpdate", TakeCalls().Replace("FixedUpdate ", ""));

        script.enabled = false;
        yield return null;
        script.enabled = true;
        script.gameObject.active = false;
        script.gameObject.active = true;
        DestroyImmediate(script.gameObject);
        Assert.Equal("OnDisable OnEnable OnDisable OnEnable OnDisable", TakeCalls());
    }

    public IEnumerator WaitForTheGameObjectAndStartWaitsForEnabling()
    {
        var host = new GameObject { active = false };
        var script = host.AddComponent<Recorder>();
        script.enabled = false;
        yield return null;
        Assert.Equal("", TakeCalls());

        host.active = true;
        script.enabled = true;
        script.enabled = false;
        yield return null;
        Assert.Equal("Awake OnDisable", TakeCalls());

        script.enabled = true;
        yield return null;
        DestroyImmediate(host);
        Assert.That(TakeCalls().StartsWith("Main Start "));
    }

    public void OfAScriptableObjectNeedNoGameObject()
    {
        foreach (Asset asset in new Func<Asset>[] { ScriptableObject.CreateInstance<Asset>, () => new Asset() }.Select(make => make())) {
            asset.name = "Settings";
            Assert.Equal("Settings", asset.name);
            DestroyImmediate(asset);
            Assert.Equal("OnEnable Awake OnDisable OnDestroy", TakeCalls());
        }
    }

    public IEnumerator MayDestroyTheirScriptOrItsGameObject()
    {
        foreach (string fatal in new[] { "new", "Awake", "OnEnable", "OnValidate", "Main", "Start", "Update", "OnDisable" }) {
            foreach (bool takesTheGameObject in new[] { false, true }) {
                var host = new GameObject();
                Recorder.Mischief = (script, call) => {
                    if (call == fatal)
                        DestroyImmediate(takesTheGameObject ? (VornaEngine.Object)host : script);
                };
                var victim = host.AddComponent<Complete>();
                yield return null;
                yield return null;
                if (fatal == "OnDisable")
                    victim.enabled = false;
                Assert.That(victim == null, fatal);
                Assert.Equal(fatal, Recorder.Calls.Last(call => call != "OnDisable" || call == fatal));
                TakeCalls();
            }
        }
    }

    public void StopAtAnAwakeThatDisables()
    {
        Recorder.Mischief = (script, call) => script.enabled = false;
        DestroyImmediate(Spawn<Eager>());
        Assert.Equal("Awake OnDisable", TakeCalls());
    }

    public IEnumerator GoOnAfterExceptions()
    {
        Recorder.Mischief = (script, call) => {
            ExpectLog("InvalidOperationException: in " + call);
            throw new InvalidOperationException("in " + call);
        };
        var thrower = Spawn<Complete>();
        yield return null;
        DestroyImmediate(thrower);
        Assert.Sequence("new Awake OnEnable OnValidate Main Start".Split(), Recorder.Calls.Take(6));
        Assert.That(Recorder.Calls.Contains("Update"));
    }

    public void OfAClassThatCannotInitialiseNeverCome()
    {
        ExpectLog("TypeInitializationException");
        DestroyImmediate(Spawn<BrokenStatics>());
    }
}

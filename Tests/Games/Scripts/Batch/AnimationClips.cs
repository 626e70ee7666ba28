using System;
using System.Collections;
using VornaEngine;
using Object = VornaEngine.Object;

/// Receives the events of the clips that its animation plays.
public class ClipListener : MonoBehaviour {
    public string log = "";
    public AnimationEvent lent;
    public int steps;

    void Note(string text) => log += (log.Length == 0 ? "" : " ") + text;

    void Step() { Note("Step"); ++steps; }
    void Amount(float amount) => Note("Amount " + amount);
    void Say(string text) => Note("Say " + text);
    void Take(Object target) => Note("Take " + (target == null ? "null" : target.name));
    void Count(int count) => Note("Count");
    IEnumerator Later()
    {
        Note("Later");
        yield return null;
        Note("Resumed");
    }
    void Vanish(AnimationEvent evt)
    {
        GetComponent<Animation>().RemoveClip(evt.animationState.name);
        Note("Vanish " + (evt.animationState == null ? "gone" : "there"));
    }
    void Read(AnimationEvent evt)
    {
        lent = evt;
        Note("Read " + evt.functionName + " " + evt.time + " " + evt.animationState.name);
        try {
            evt.time = 3;
        } catch (VornaException e) {
            Note(e.Message);
        }
    }
}

public class AnimationClips : GameTest {
    static AnimationCurve Line(float from, float to) => new AnimationCurve(new Keyframe(0, from), new Keyframe(1, to));

    static AnimationEvent MakeEvent(float time, string function)
    {
        return new AnimationEvent { time = time, functionName = function };
    }

    /// A game object with a child "Arm" and a light, which plays the clip under its name.
    static Animation Play(AnimationClip clip)
    {
        var root = new GameObject("Animated");
        new GameObject("Arm").transform.parent = root.transform;
        root.AddComponent<Light>();
        root.AddComponent<ClipListener>();
        Animation animation = root.AddComponent<Animation>();
        animation.AddClip(clip, clip.name, int.MinValue, int.MaxValue);
        return animation;
    }

    public void BuildsCurvesThatSamplingWrites()
    {
        var clip = new AnimationClip { name = "move" };
        Assert.Equal(0f, clip.length);
        Assert.Equal(60f, clip.frameRate);
        clip.SetCurve("Arm", typeof(Transform), "m_LocalPosition.x", Line(0, 2));
        clip.SetCurve("Arm", typeof(Transform), "localScale.y", Line(1, 3));
        clip.SetCurve("Arm", typeof(Transform), "m_LocalRotation.w", Line(1, 1));
        clip.SetCurve("", typeof(Light), "m_Intensity", Line(1, 2));
        clip.EnsureQuaternionContinuity();
        clip.wrapMode = WrapMode.Loop;
        Assert.Equal(1f, clip.length);
        Assert.Equal(WrapMode.Loop, clip.wrapMode);

        Animation animation = Play(clip);
        AnimationState state = animation["move"];
        state.enabled = true;
        state.weight = 1;
        state.time = 0.5f;
        animation.Sample();
        Transform arm = animation.transform.Find("Arm");
        Assert.Near(new Vector3(1, 0, 0), arm.localPosition);
        Assert.Near(new Vector3(0, 2, 0), arm.localScale);
        Assert.Near(1.5f, animation.GetComponent<Light>().intensity);

        ExpectLog("Can't remove individual position animation curve m_LocalPosition.x");
        clip.SetCurve("Arm", typeof(Transform), "m_LocalPosition.x", null);
        clip.SetCurve("Arm", typeof(Transform), "m_LocalPosition", null);
        ExpectLog("Can't assign curve because m_LocalRotation.q is not a valid Transform property.");
        clip.SetCurve("Arm", typeof(Transform), "m_LocalRotation.q", Line(0, 1));
        Assert.Throws<NullReferenceException>(() => clip.SetCurve("", null, "m_Intensity", null));
        clip.ClearCurves();
        Assert.Equal(float.NegativeInfinity, clip.length);
        // The engine's own base class of scripts is no script.
        ExpectLog("The script class couldn't be found");
        clip.SetCurve("", typeof(MonoBehaviour), "enabled", Line(0, 1));
        Assert.Equal(float.NegativeInfinity, clip.length);
        Object.Destroy(animation.gameObject);
    }

    public IEnumerator FiresEventsWithTheirArguments()
    {
        var clip = new AnimationClip { name = "events" };
        clip.SetCurve("", typeof(Light), "m_Intensity", Line(1, 2));
        AnimationEvent step = MakeEvent(0.1f, "Step");
        clip.AddEvent(step);
        // The clip holds a copy.
        step.functionName = "Missing";
        clip.AddEvent(new AnimationEvent { time = 0.2f, functionName = "Amount", floatParameter = 2.5f });
        clip.AddEvent(new AnimationEvent { time = 0.3f, functionName = "Say", stringParameter = "hi" });
        clip.AddEvent(new AnimationEvent { time = 0.4f, functionName = "Take", objectReferenceParameter = clip });
        clip.AddEvent(MakeEvent(0.5f, "Read"));
        clip.AddEvent(MakeEvent(0.6f, "Count"));
        clip.AddEvent(MakeEvent(0.7f, "Later"));

        Animation animation = Play(clip);
        var listener = animation.GetComponent<ClipListener>();
        ExpectLog("Failed to call AnimationEvent Count of class ClipListener. The function must have either 0 or 1 " +
                  "parameters and the parameter can only be: string, float, Object and AnimationEvent.");
        // Frames in batch mode are short.
        animation["events"].speed = 100;
        animation.Play("events");
        for (int frame = 0; frame < 100000 && animation.isPlaying; ++frame)
            yield return null;
        yield return null;

        Assert.Equal("Step Amount 2.5 Say hi Take events Read Read 0.5 events AnimationEvents sent by an Animation " +
                     "Event callback may not modify the AnimationEvent data Later Resumed", listener.log);
        const string kOutOfScope = "Animation Event is out of scope";
        Assert.Throws<NullReferenceException>(() => listener.lent.time.ToString(), kOutOfScope);
        Assert.Throws<NullReferenceException>(() => clip.AddEvent(listener.lent), kOutOfScope);
        Object.Destroy(animation.gameObject);
    }

    public IEnumerator LendsAnEventWhoseStateMayGo()
    {
        var clip = new AnimationClip { name = "vanish" };
        clip.SetCurve("", typeof(Light), "m_Intensity", Line(1, 2));
        clip.AddEvent(MakeEvent(0.5f, "Vanish"));
        Animation animation = Play(clip);
        animation["vanish"].speed = 100;
        animation.Play("vanish");
        for (int frame = 0; frame < 100000 && animation.isPlaying; ++frame)
            yield return null;
        Assert.Equal("Vanish gone", animation.GetComponent<ClipListener>().log);
        Object.Destroy(animation.gameObject);
    }

    public IEnumerator FiresAnEventOnceForEachLoop()
    {
        var clip = new AnimationClip { name = "loop", wrapMode = WrapMode.Loop };
        clip.SetCurve("", typeof(Light), "m_Intensity", Line(1, 2));
        clip.AddEvent(MakeEvent(0.5f, "Step"));
        Animation animation = Play(clip);
        // Advanced by fixed steps of a fifth of the clip, however long the frames take, each step crosses at most
        // one loop end; passing several in one update would count as one.
        animation.animatePhysics = true;
        AnimationState state = animation["loop"];
        state.speed = 0.2f / Time.fixedDeltaTime;
        animation.Play("loop");
        for (int step = 0; step < 1000 && state.time < 3.2f; ++step)
            yield return new WaitForFixedUpdate();
        Assert.That(state.time >= 3.2f, "The loop played on");
        Assert.Equal((int)Math.Floor(state.time - 0.5f) + 1, animation.GetComponent<ClipListener>().steps);
        Object.Destroy(animation.gameObject);
    }
}

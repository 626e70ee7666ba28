using System;
using System.Collections;
using System.Reflection;
using VornaEngine;

public class ImmediateGUI : GameTest {
    const BindingFlags kInternalStatic = BindingFlags.NonPublic | BindingFlags.Static;
    const BindingFlags kInternal = BindingFlags.NonPublic | BindingFlags.Instance;

    static bool HasKeyboardFocus() =>
        (bool)typeof(GUIUtility).GetMethod("CurrentScriptHasKeyboardFocus", kInternalStatic).Invoke(null, null);

    public IEnumerator EveryFrameLaysOutAndRepaints()
    {
        var recorder = new GameObject("Recorder").AddComponent<EventRecorder>();
        yield return null;
        yield return null;
        Assert.That(recorder.types.Contains(EventType.Layout) && recorder.types.Contains(EventType.Repaint));
        Assert.Equal(EventType.Layout, recorder.types[0]);
        Assert.That(recorder.hadFocus, "The only script holds the keyboard within its GUI call");
        Assert.That(!HasKeyboardFocus(), "and no script outside one");
        Assert.That(Event.current == null);
        Destroy(recorder.gameObject);
    }

    public IEnumerator AThrowingOnGUIDoesNotStopTheOthers()
    {
        ExpectLog("Thrown from OnGUI");
        var holder = new GameObject("Scripts");
        holder.AddComponent<Thrower>();
        var recorder = holder.AddComponent<EventRecorder>();
        yield return null;
        yield return null;
        Assert.Equal(EventType.Layout, recorder.types[0]);
        Assert.That(recorder.types.Contains(EventType.Repaint));
        Destroy(holder);
    }

    public IEnumerator AScriptMayDestroyAnotherFromItsOnGUI()
    {
        var victim = new GameObject("Victim").AddComponent<EventRecorder>();
        new GameObject("Destroyer").AddComponent<Destroyer>().victim = victim.gameObject;
        yield return null;
        yield return null;
        Assert.That(victim == null);
    }

    public IEnumerator TheIdsOfADestroyedScriptRaiseWithTheirOwnMessages()
    {
        var recorder = new GameObject("Recorder").AddComponent<EventRecorder>();
        yield return null;
        object ids = recorder.ids;
        Assert.That(ids != null);
        Destroy(recorder.gameObject);
        yield return null;

        var cases = new[] {
            new { method = "ResetIdx", arguments = new object[0], message = "ResetIDx accessing GUI state from destroyed monobehaviour" },
            new { method = "CalculateNextFromHintList", arguments = new object[] { 1 }, message = "CalculateNextFromHintList accessing GUI state from destroyed monobehaviour" },
            new { method = "Internal_SkipToControlID", arguments = new object[] { 1 }, message = "SkipToControlID accessing GUI state from destroyed monobehaviour" },
        };
        foreach (var test in cases) {
            try {
                ids.GetType().GetMethod(test.method, kInternal).Invoke(ids, test.arguments);
                Assert.That(false, test.method + " raised nothing");
            } catch (TargetInvocationException thrown) {
                Assert.That(thrown.InnerException is NullReferenceException);
                Assert.Equal(test.message, thrown.InnerException.Message);
            }
        }
    }

    public void PaddingButNotMarginAddsToTheMeasuredSize()
    {
        var content = new GUIContent("Text");
        var plain = new GUIStyle();
        var padded = new GUIStyle { padding = new RectOffset(1, 2, 3, 4), margin = new RectOffset(5, 6, 7, 8) };
        Vector2 growth = padded.CalcSize(content) - plain.CalcSize(content);
        Assert.Near(new Vector2(3, 7), growth);
        Assert.Equal(7, padded.padding.vertical);
        Assert.Equal(11, padded.margin.horizontal);
    }

    public void ControlIdsNeedAGUICall()
    {
        try {
            GUIUtility.GetControlID(FocusType.Passive);
            Assert.That(false, "An id outside OnGUI");
        } catch (ArgumentException) {
        }
    }
}

public class EventRecorder : MonoBehaviour {
    public readonly System.Collections.Generic.List<EventType> types = new System.Collections.Generic.List<EventType>();
    public bool hadFocus;
    public object ids;

    void OnGUI()
    {
        types.Add(Event.current.type);
        hadFocus |= (bool)typeof(GUIUtility).GetMethod("CurrentScriptHasKeyboardFocus", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, null);
        ids = typeof(GUIUtility).GetField("s_IDList", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null);
        GUI.Label(new Rect(0, 0, 10, 10), "Here");
    }
}

/// Throws from its first OnGUI, in front of the others.
public class Thrower : MonoBehaviour {
    bool m_HasThrown;

    void OnGUI()
    {
        GUI.depth = -1;
        if (!m_HasThrown && (m_HasThrown = true))
            throw new InvalidOperationException("Thrown from OnGUI");
    }
}

public class Destroyer : MonoBehaviour {
    public GameObject victim;

    void OnGUI()
    {
        GUI.depth = 5;
        if (victim != null)
            DestroyImmediate(victim);
    }
}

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

    static object CallInternal(Type type, string method, params object[] arguments) =>
        type.GetMethod(method, kInternalStatic).Invoke(null, arguments);

    public void TheEngineAnswersWhatAPlayerHasNoUseFor()
    {
        Assert.Equal(true, typeof(GUI).GetProperty("usePageScrollbars", kInternalStatic).GetValue(null, null));
        Gizmos.color = Color.red;
        Gizmos.matrix = Matrix4x4.TRS(Vector3.one, Quaternion.identity, Vector3.one);
        Assert.Equal(Color.white, Gizmos.color);
        Assert.Equal(Matrix4x4.identity, Gizmos.matrix);
        Assert.Near(2, GUISettings.cursorFlashSpeed);
        Assert.That(CallInternal(typeof(GUIUtility), "Internal_LoadSkin", 1) == null, "An editor skin");
        var skin = (GUISkin)CallInternal(typeof(GUIUtility), "Internal_LoadSkin", 0);
        Assert.Equal("GameSkin", skin.name);
    }

    public void AStyleWhoseFontWasDestroyedMeasuresWithTheDefaultFont()
    {
        var builtin = (Font)Resources.GetBuiltinResource(typeof(Font), "Arial Rounded Bold.ttf");
        var font = (Font)Instantiate(builtin);
        var content = new GUIContent("Measured");
        var plain = new GUIStyle();
        var styled = new GUIStyle { font = font };
        Assert.Near(plain.CalcSize(content), styled.CalcSize(content));
        DestroyImmediate(font);
        styled.wordWrap = false; // so that the style copies its settings again
        Assert.Near(plain.CalcSize(content), styled.CalcSize(content));
        Assert.Near(plain.lineHeight, styled.lineHeight);
    }

    public void EventsKeepTheirCommandNamesAsTheirOwnTexts()
    {
        Assert.Equal("", CallInternal(typeof(Event), "ConvertCStringToString", IntPtr.Zero));
        var named = (IntPtr)CallInternal(typeof(Event), "ConvertStringToCString", IntPtr.Zero, "Copy \u00e9");
        Assert.That(named != IntPtr.Zero);
        Assert.Equal("Copy \u00e9", CallInternal(typeof(Event), "ConvertCStringToString", named));
        Assert.Equal(IntPtr.Zero, CallInternal(typeof(Event), "ConvertStringToCString", named, null));

        var evt = new Event { commandName = "Paste" };
        var copy = new Event(evt);
        evt.commandName = "Cut";
        Assert.Equal("Paste", copy.commandName);
    }

    public IEnumerator NestedGroupsShowOnlyWhereTheyOverlapAndCountFromTheInnerCorner()
    {
        var nesting = new GameObject("Nesting").AddComponent<NestedGroups>();
        yield return null;
        yield return null;
        Assert.That(nesting.seen, "It ran a repaint");
        Assert.Equal(new Rect(0, 0, 50, 40), nesting.innerVisible);
        Assert.Equal(new Vector2(60, 70), nesting.innerOffset);
        Assert.Near(nesting.outerMouse - new Vector2(50, 50), nesting.innerMouse);
        Assert.Near(nesting.outerMouse, nesting.mouseAfter);
        Assert.Equal(new Rect(0, 0, Screen.width, Screen.height), nesting.visibleAfter);
        Destroy(nesting.gameObject);
    }

    public IEnumerator WindowsKeepTheirControlIdsThoughRepaintsCallThemBackToFront()
    {
        var windows = new GameObject("Windows").AddComponent<TwoWindows>();
        for (int frame = 0; frame < 4; ++frame)
            yield return null;
        Assert.That(windows.repaints > 1, "It ran repaints");
        foreach (var ids in new[] { windows.first, windows.second }) {
            Assert.That(ids.Count > 0, "Each window ran");
            Assert.That(ids.TrueForAll(id => id == ids[0]), "One id in every pass: " + string.Join(", ", ids));
        }
        Assert.That(windows.first[0] != windows.second[0], "Each window has its own");
        Destroy(windows.gameObject);
    }

    public IEnumerator AWindowMayLeaveTheGUIQuietly()
    {
        var leaving = new GameObject("Leaving").AddComponent<LeavingWindow>();
        for (int frame = 0; frame < 3; ++frame)
            yield return null;
        Assert.That(leaving.layouts > 0 && leaving.repaints > 0, "Its window ran in layouts and repaints");
        Assert.That(Event.current == null, "No event outlives the pass");

        // Anything else it throws is still logged.
        leaving.throws = true;
        ExpectLog("Thrown from a window");
        IgnoreLog(); // once from each pass
        yield return null;
        Assert.That(Event.current == null, "No event outlives the pass");
        DestroyImmediate(leaving.gameObject); // so that it throws into no other case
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

/// Records the clip of two groups, one inside the other, as a repaint sees it.
public class NestedGroups : MonoBehaviour {
    public bool seen;
    public Rect innerVisible, visibleAfter;
    public Vector2 innerOffset, outerMouse, innerMouse, mouseAfter;

    void OnGUI()
    {
        if (Event.current.type != EventType.Repaint)
            return;
        GUI.BeginGroup(new Rect(10, 20, 100, 90));
        outerMouse = Event.current.mousePosition;
        GUI.BeginGroup(new Rect(50, 50, 200, 200));
        innerVisible = GUIClip.visibleRect;
        innerOffset = GUIClip.topmostOffset;
        innerMouse = Event.current.mousePosition;
        GUI.EndGroup();
        GUI.EndGroup();
        mouseAfter = Event.current.mousePosition - new Vector2(10, 20);
        visibleAfter = GUIClip.visibleRect;
        seen = true;
    }
}

/// Two windows, each with one control, that record its id in every pass.
public class TwoWindows : MonoBehaviour {
    public readonly System.Collections.Generic.List<int> first = new System.Collections.Generic.List<int>(),
        second = new System.Collections.Generic.List<int>();
    public int repaints;

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            ++repaints;
        GUI.Window(1, new Rect(10, 10, 100, 100), id => first.Add(GUIUtility.GetControlID(FocusType.Keyboard)), "First");
        GUI.Window(2, new Rect(200, 10, 100, 100), id => second.Add(GUIUtility.GetControlID(FocusType.Keyboard)), "Second");
    }
}

/// A window that leaves the GUI from its function, or throws.
public class LeavingWindow : MonoBehaviour {
    public int layouts, repaints;
    public bool throws;

    void OnGUI()
    {
        GUI.Window(3, new Rect(10, 10, 100, 100), id => {
            if (Event.current.type == EventType.Layout)
                ++layouts;
            else if (Event.current.type == EventType.Repaint)
                ++repaints;
            if (throws)
                throw new InvalidOperationException("Thrown from a window");
            GUIUtility.ExitGUI();
        }, "Leaving");
    }
}

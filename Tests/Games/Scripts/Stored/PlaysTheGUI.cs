using System;
using System.Collections;
using System.Reflection;
using VornaEngine;

/// Each case asks the test around it for real input at window coordinates, and waits for the GUI to hear it.
public class PlaysTheGUI : GameTest {
    Rect m_Window = new Rect(300, 60, 200, 120);
    string m_First = "", m_Second = "";
    int m_Clicks, m_WindowClicks;
    bool m_Toggled;
    readonly Rect m_Overlapped = new Rect(20, 300, 120, 30);
    readonly Rect m_AreaRect = new Rect(20, 180, 150, 100);
    string m_Area = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa quebec romeo";

    void Awake()
    {
        gameObject.AddComponent<InFront>().overlapped = m_Overlapped;
        gameObject.AddComponent<Behind>().overlapped = m_Overlapped;
    }

    void OnGUI()
    {
        if (GUI.Button(new Rect(20, 20, 120, 30), "Click"))
            ++m_Clicks;
        m_Toggled = GUI.Toggle(new Rect(20, 60, 120, 20), m_Toggled, "Toggle");
        m_First = GUI.TextField(new Rect(20, 100, 200, 24), m_First);
        m_Second = GUI.TextField(new Rect(20, 140, 200, 24), m_Second);
        m_Window = GUI.Window(1, m_Window, DoWindow, "Window");
        m_Area = GUI.TextArea(m_AreaRect, m_Area);
    }

    void DoWindow(int id)
    {
        if (GUI.Button(new Rect(10, 40, 100, 30), "Inside"))
            ++m_WindowClicks;
        GUI.DragWindow(new Rect(0, 0, 10000, 20));
    }

    // The text area's editing state: the cursor and the other end of the selection.
    static int EditorIndex(string name) =>
        (int)typeof(GUI).Assembly.GetType("VornaEngine.TextEditor").GetField(name, BindingFlags.NonPublic | BindingFlags.Static).GetValue(null);

    /// Where the layout puts the cursor before the character, in window pixels.
    Vector2 CursorAt(int index) => GUI.skin.textArea.GetCursorPixelPosition(m_AreaRect, new GUIContent(m_Area), index);

    /// The first character of each line of the wrapped text.
    int LineStart(int line)
    {
        int found = 0;
        for (int i = 1; i <= m_Area.Length && line > 0; ++i) {
            if (CursorAt(i).y > CursorAt(found).y) {
                found = i;
                --line;
            }
        }
        Assert.Equal(0, line);
        return found;
    }

    /// A point a little into the character, on its line.
    string PointInto(int index)
    {
        Vector2 at = CursorAt(index) + new Vector2(1, GUI.skin.textArea.lineHeight / 2);
        return Mathf.RoundToInt(at.x) + " " + Mathf.RoundToInt(at.y);
    }

    static IEnumerator Ask(string input, Func<bool> hasArrived, Action check = null)
    {
        Debug.Log("Please: " + input);
        while (!hasArrived())
            yield return null;
        check?.Invoke();
    }

    public IEnumerator AClickPressesTheButton() => Ask("mousemove 80 35 click 1", () => m_Clicks == 1);

    public IEnumerator AClickTurnsTheToggle() => Ask("mousemove 30 70 click 1", () => m_Toggled);

    public IEnumerator TypingFillsTheFieldThatWasClicked() =>
        Ask("mousemove 60 112 click 1 type Hello", () => m_First == "Hello", () => Assert.Equal("", m_Second));

    public IEnumerator TabMovesTheKeyboardToTheNextField() => Ask("key Tab type b", () => m_Second == "b");

    public IEnumerator ShiftTabMovesItBack() =>
        Ask("key shift+Tab key BackSpace", () => m_First == "Hell", () => Assert.Equal("b", m_Second));

    public IEnumerator TheWindowFollowsADragOfItsTitle() =>
        Ask("mousemove 350 70 mousedown 1 mousemove 380 90 mousemove 400 120 mouseup 1", () => m_Window.x == 350,
            () => Assert.Near(new Vector2(350, 110), new Vector2(m_Window.x, m_Window.y)));

    public IEnumerator TheWindowTakesClicksOnItsControls() =>
        Ask("mousemove 400 165 click 1", () => m_WindowClicks == 1, () => {
            Assert.Equal(1, m_Clicks);
            Assert.That(Event.current == null, "The windows' pass is over");
        });

    public IEnumerator TheScriptInFrontTakesTheClickFromTheOneBehind()
    {
        var front = GetComponent<InFront>();
        var behind = GetComponent<Behind>();
        return Ask("mousemove 60 315 click 1", () => front.clicks == 1, () => {
            Assert.Equal(0, behind.clicks);
            Assert.That(behind.lastRepaint < front.lastRepaint, "The script behind is drawn first");
        });
    }

    public IEnumerator AClickInWrappedTextPutsTheCursorBeforeTheCharacter()
    {
        int second = LineStart(1);
        Assert.That(second > 0 && m_Area[second - 1] == ' ', "The text wraps at a space");
        return Ask("mousemove " + PointInto(second) + " click 1", () => EditorIndex("s_Cursor") == second,
                   () => Assert.Equal(second, EditorIndex("s_SelectIndex")));
    }

    /// Lines apart, so that the two clicks make no double click.
    public IEnumerator AShiftClickSelectsAcrossLines()
    {
        int from = LineStart(1), to = LineStart(4) + 3;
        return Ask("keydown shift mousemove " + PointInto(to) + " click 1 keyup shift",
                   () => EditorIndex("s_Cursor") == to, () => Assert.Equal(from, EditorIndex("s_SelectIndex")));
    }

    /// The test around answers the copy with what another program read from the clipboard.
    public IEnumerator CopyingHandsTheSelectionToOtherPrograms()
    {
        int from = LineStart(1), to = LineStart(4) + 3;
        string selected = m_Area.Substring(from, to - from);
        return Ask("key ctrl+c reply-through-clipboard", () => GUIUtility.systemCopyBuffer == "Heard: " + selected);
    }

    public IEnumerator PastingReplacesTheSelectionWithWhatAnotherProgramCopied()
    {
        int from = LineStart(1), to = LineStart(4) + 3;
        string expected = m_Area.Substring(0, from) + "Heard: " + m_Area.Substring(from, to - from) + m_Area.Substring(to);
        return Ask("key ctrl+v", () => m_Area == expected);
    }
}

public class InFront : MonoBehaviour {
    public Rect overlapped;
    public int clicks;
    public int lastRepaint;
    internal static int repaints;

    void OnGUI()
    {
        GUI.depth = -1;
        if (Event.current.type == EventType.Repaint)
            lastRepaint = ++repaints;
        if (GUI.Button(overlapped, "Front"))
            ++clicks;
    }
}

public class Behind : MonoBehaviour {
    public Rect overlapped;
    public int clicks;
    public int lastRepaint;

    void OnGUI()
    {
        GUI.depth = 1;
        if (Event.current.type == EventType.Repaint)
            lastRepaint = ++InFront.repaints;
        if (GUI.Button(overlapped, "Behind"))
            ++clicks;
    }
}

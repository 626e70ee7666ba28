using System;
using System.Collections;
using VornaEngine;

/// Each case asks the test around it for real input at window coordinates, and waits for the GUI to hear it.
public class PlaysTheGUI : GameTest {
    Rect m_Window = new Rect(300, 60, 200, 120);
    string m_First = "", m_Second = "";
    int m_Clicks, m_WindowClicks;
    bool m_Toggled;
    readonly Rect m_Overlapped = new Rect(20, 300, 120, 30);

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
    }

    void DoWindow(int id)
    {
        if (GUI.Button(new Rect(10, 40, 100, 30), "Inside"))
            ++m_WindowClicks;
        GUI.DragWindow(new Rect(0, 0, 10000, 20));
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
        Ask("mousemove 400 165 click 1", () => m_WindowClicks == 1, () => Assert.Equal(1, m_Clicks));

    public IEnumerator TheScriptInFrontTakesTheClickFromTheOneBehind()
    {
        var front = GetComponent<InFront>();
        var behind = GetComponent<Behind>();
        return Ask("mousemove 60 315 click 1", () => front.clicks == 1, () => {
            Assert.Equal(0, behind.clicks);
            Assert.That(behind.lastRepaint < front.lastRepaint, "The script behind is drawn first");
        });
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

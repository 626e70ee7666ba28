using System.Collections;
using VornaEngine;

/// Logs, every frame, what a run depends on from outside: the clocks, random numbers, keys, axes, the mouse and the GUI.
/// At some frames it asks the test around it for input. Played back from its reproduction log, the run logs the same.
public class ReplaysARun : GameTest {
    const int kFrameCount = 160;
    static readonly string[] kRequests = {
        "mousemove 40 32 click 1", "type ab", "key Tab", "type c", "keydown Right", "keyup Right",
        "mousemove 300 200 mousedown 1", "mousemove 310 220 mouseup 1", "click 5", "keydown Up", "keyup Up",
    };
    string m_Text = "", m_Other = "";
    Vector3 m_Position;

    void OnGUI()
    {
        m_Text = GUI.TextField(new Rect(20, 20, 200, 24), m_Text);
        m_Other = GUI.TextField(new Rect(20, 60, 200, 24), m_Other);
        GUI.Label(new Rect(20, 100, 400, 24), "Focus " + GUIUtility.keyboardControl);
    }

    public IEnumerator PlaysItsFrames()
    {
        for (int frame = 0; frame < kFrameCount; ++frame) {
            if (frame % 12 == 6 && frame / 12 < kRequests.Length)
                Debug.Log("Please: " + kRequests[frame / 12]);
            m_Position += new Vector3(Input.GetAxis("Horizontal"), Input.GetAxis("Vertical"), Input.GetKey(KeyCode.Space) ? 1 : 0) * Time.deltaTime;
            Debug.Log(string.Format("Run: {0} {1} {2} {3} {4} {5} {6} [{7}|{8}] {9} {10}{11}",
                Time.frameCount, Time.time, Time.deltaTime, Time.realtimeSinceStartup, Random.value,
                m_Position, Input.mousePosition, m_Text, m_Other, GUIUtility.keyboardControl,
                Input.GetMouseButton(0) ? "L" : "-", Input.anyKey ? "K" : "-"));
            yield return null;
        }
    }
}
